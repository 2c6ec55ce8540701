// wordconnect-server: the loopback reference service.
//   wordconnect-server [--port N] [--ws-port N] [--db FILE|postgresql://...]
//                      [--patches DIR] [--bind ADDR]
// --port 0 (the default) and --ws-port 0 pick free ports. The first line on
// standard output is "listening http=PORT ws=PORT". WebSocket frames are
// encrypted when WORDCONNECT_WS_KEY and WORDCONNECT_WS_IV are set. Runs
// until SIGINT or SIGTERM.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/ServiceApp.h"

namespace {

int Usage() {
    std::cerr << "usage: wordconnect-server [--port N] [--ws-port N]"
                 " [--db FILE|postgresql://...] [--patches DIR] [--bind ADDR]\n";
    return 2;
}

bool ParsePort(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 65535) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    wcserver::ServiceOptions opt;
    opt.db = "wordconnect-server.db";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--port") {
            if (!ParsePort(v, opt.httpPort)) return Usage();
        } else if (a == "--ws-port") {
            if (!ParsePort(v, opt.wsPort)) return Usage();
        } else if (a == "--db") {
            opt.db = v;
        } else if (a == "--patches") {
            opt.patches = v;
        } else if (a == "--bind") {
            opt.host = v;
        } else {
            return Usage();
        }
    }
    if (const char* k = std::getenv("WORDCONNECT_WS_KEY")) opt.wsKey = k;
    if (const char* iv = std::getenv("WORDCONNECT_WS_IV")) opt.wsIV = iv;

    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        wcserver::ServiceApp app(opt);
        app.Start();
        std::cout << "listening http=" << app.httpPort() << " ws=" << app.wsPort() << std::endl;
        int sig = 0;
        sigwait(&stopSignals, &sig);
        app.Stop();
    } catch (const std::exception& e) {
        std::cerr << "wordconnect-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
