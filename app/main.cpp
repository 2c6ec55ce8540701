// wordconnect: the game. On Android SDL's activity calls it: SDL_main.h
// renames main to the SDL_main that libmain.so exports.
#include <SDL_main.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string program = argc > 0 ? argv[0] : "wordconnect";
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     app::Usage(program).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::Usage(program).c_str(), stdout);
        return 0;
    }
    return app::App(std::move(parsed.options)).Run();
}
