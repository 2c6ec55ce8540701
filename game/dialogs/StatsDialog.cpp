/*
 * Copies the statistics rows into the page's texts once, when the dialog starts.
 */
#include "game/dialogs/StatsDialog.h"

#include "engine/Text.h"
#include "game/stats/GameStats.h"

void StatsDialog::Start() {
    Dialog::Start();
    auto rows = GameStats::Rows();
    // The shortest of the three lists sets the count.
    for (size_t i = 0; i < rows.size() && i < labels.size() && i < values.size(); ++i) {
        labels[i]->text = rows[i].label;
        values[i]->text = std::to_string(rows[i].value);
    }
}
