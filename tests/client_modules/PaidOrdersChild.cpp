// A small program over the paid-order journal for the crash tests: it binds
// the settings store file given first and runs one step, often killing
// itself with SIGKILL at the moment named by the mode:
//   record ID STARS     records the order ID paying STARS, then dies
//                       (between the two steps)
//   die-in-credit       credits pending orders; the creditor writes the
//                       balance and dies before anything is saved
//   die-after-credit    as die-in-credit, but dies right after the
//                       creditor's own save (before the journal's)
//   credit              credits pending orders and exits normally
//   receive ID STARS    the service reports ID: both steps, normal exit
// The balance is the plain integer "coins"; the creditor saves as the
// game's does.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "client/iap/PaidOrders.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SettingsStore.h"
#include "json/Json.h"

using namespace VelaPlugin;
using namespace VelaPlugin::Data::Json;

namespace {

enum class Die { Never, BeforeSave, AfterSave };

void InstallCreditor(Die die) {
    PaidOrders::SetCreditor([die](const JArrayPtr& goods) {
        int sum = 0;
        for (const auto& g : *goods)
            sum += g->OptInt(0);
        engine::PlayerPrefs::SetInt("coins", engine::PlayerPrefs::GetInt("coins", 0) + sum);
        if (die == Die::BeforeSave) std::raise(SIGKILL);
        engine::PlayerPrefs::Save();
        if (die == Die::AfterSave) std::raise(SIGKILL);
    });
}

std::vector<VelaGamePayOrder::PaidOrder> Order(const char* id, const char* stars) {
    auto goods = std::make_shared<JArray>();
    goods->Add(std::atoi(stars));
    return {{id, goods}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    engine::Log::SetStderr(false);
    engine::SettingsStore store(argv[1]);
    store.Load();
    engine::PlayerPrefs::Bind(&store);
    const std::string mode = argv[2];
    if (mode == "record" && argc == 5) {
        PaidOrders::Record(Order(argv[3], argv[4]));
        std::raise(SIGKILL);
    } else if (mode == "die-in-credit") {
        InstallCreditor(Die::BeforeSave);
    } else if (mode == "die-after-credit") {
        InstallCreditor(Die::AfterSave);
    } else if (mode == "credit") {
        InstallCreditor(Die::Never);
    } else if (mode == "receive" && argc == 5) {
        InstallCreditor(Die::Never);
        PaidOrders::Receive(Order(argv[3], argv[4]));
    } else {
        return 2;
    }
    engine::PlayerPrefs::Bind(nullptr);
    return 0;
}
