#pragma once
// A dialog with tabs: selecting a tab shows its content and hides the others.

#include <string>
#include <vector>

#include "services/dialogs/Dialog.h"

namespace engine {
class Node;
}

class TabDialog : public Dialog {
public:
    std::vector<engine::Node*> tabButtons, tabContents, tabNameObjects;
    std::vector<std::string> tabName;
    int currentTab = 0;

    TabDialog() { enableAd = enableEscape = true; }
    void TabChanged(int index);
    void SetCurrentTab(int index);
    virtual void TabVisible(int) {}
    virtual void TabSelected(int index);
    virtual void TabUnselected(int index);
};
