// Renders the account service's sign-in screen to PNG files: the login
// panel with stored credentials and a focused field, the register panel
// with a tip, and the find-password QR code.
// Usage: login_screenshots [OUTPUT_DIR] (default: the current directory).

#include <cstdio>
#include <filesystem>
#include <string>

#include "client/login/InputField.h"
#include "client/login/TarnPassLogin.h"
#include "client/login/TarnPassUI.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/PlayerPrefs.h"
#include "engine/Shape.h"
#include "game/startmenu/ModMenu.h"
#include "platform/sdl/SoftwareRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/Screenshot.h"
#include "ui/tips/CommonTip.h"

int main(int argc, char** argv) {
    using VelaPlugin::InputField;
    using VelaPlugin::TarnPassLogin;
    using VelaPlugin::TarnPassUI;
    std::filesystem::path dir = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(dir);
    engine::Log::SetStderr(false);
    testing_support::UseProjectAssets();
    testing_support::Harness h;
    platform::SoftwareRenderer renderer(1080, 1920);
    h.engine().SetTextMeasurer(&renderer);

    // Something game-like underneath, to show the dimming.
    engine::Node* bg = h.engine().CreateNode("Backdrop");
    bg->StretchToParent();
    auto* sky = bg->AddComponent<engine::Shape>();
    sky->gradient = true;
    sky->color = engine::Color::Hex(0x2E6FA8);
    sky->topColor = engine::Color::Hex(0x8FD3F4);

    UI::ModMenu::CreateLayer(h.engine());
    UI::ModMenu::Ins->SetEnabled(false);  // no client boot here
    engine::PlayerPrefs::SetString(TarnPassLogin::PREF_BASE_URL, "http://127.0.0.1:8080");
    auto shot = [&](const std::string& name) {
        return testing_support::Screenshot(h.engine(), renderer, dir, name);
    };
    bool ok = true;

    TarnPassUI::Show("wordconnect", nullptr);
    TarnPassUI* ui = TarnPassUI::Ins;
    if (!ui) return 1;
    ui->FindPasswordButton()->SetActive(true);  // as with SupportQRCode
    h.Step();
    ok = shot("login_empty") && ok;

    ui->LoginUsername()->SetText("guest_1a2b3");
    ui->LoginPassword()->Focus();
    InputField::TypeText("0f1e2d3c");
    h.Step();
    ok = shot("login_typing") && ok;

    ui->ShowRegister();
    ui->RegisterUsername()->SetText("abc");
    ui->RegisterPassword()->SetText("p@ss12");
    ui->RegisterRepeat()->SetText("p@ss12");
    ui->DoRegister();
    h.Run(0.4);
    ok = shot("login_register_tip") && ok;

    ui->ShowFindPassword();
    h.Run(2.5);
    ok = shot("login_find_password") && ok;
    return ok ? 0 : 1;
}
