/*
 * Switches tabs by index, matching each button to the content at the same position.
 */
#include "services/dialogs/TabDialog.h"

#include "engine/Node.h"

void TabDialog::TabChanged(int index) {
    PlayButton();
    currentTab = index;
    for (int i = 0; i < int(tabButtons.size()); ++i) {
        TabVisible(i);
        if (i == index)
            TabSelected(i);
        else
            TabUnselected(i);
    }
}

void TabDialog::SetCurrentTab(int index) {
    // `currentTab` starts at 0, so asking for tab 0 on a new dialog does nothing; TabChanged(0)
    // applies it.
    if (index == currentTab) return;
    TabChanged(index);
}

void TabDialog::TabSelected(int index) {
    // The cast makes a negative index fail the bound check too.
    if (size_t(index) < tabContents.size() && tabContents[size_t(index)])
        tabContents[size_t(index)]->SetActive(true);
}

void TabDialog::TabUnselected(int index) {
    if (size_t(index) < tabContents.size() && tabContents[size_t(index)])
        tabContents[size_t(index)]->SetActive(false);
}
