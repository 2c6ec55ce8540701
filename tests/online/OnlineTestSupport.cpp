/*
 * Socket and form helpers for the online tests. PortHolder binds a loopback port without listening
 * on it, so connections to it are refused until Release gives it up; FormField reads one decoded
 * value out of a posted form body.
 */
#include "tests/online/OnlineTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace online_test {

PortHolder::PortHolder(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A port just given up may still be held by closing connections.
    for (int tries = 0; ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0;
         ++tries) {
        // Gives up after 200 waits of 10 ms, about two seconds.
        if (tries == 200) throw std::runtime_error("cannot hold port " + std::to_string(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // With port 0 the system picks the number, so it is read back from the socket.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
}

// Setting fd_ to -1 makes a repeated call harmless.
void PortHolder::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Returns the first match, or "" when the name is absent: "A=x&P=%7B%7D" with "P" gives "{}".
// Names are compared undecoded.
std::string FormField(const std::string& body, const std::string& name) {
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(at, end - at);
        size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == name) {
            std::string out;
            for (size_t i = eq + 1; i < pair.size(); ++i) {
                if (pair[i] == '+') {
                    out += ' ';
                } else if (pair[i] == '%' && i + 2 < pair.size()) {
                    out += static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    out += pair[i];
                }
            }
            return out;
        }
        at = end + 1;
    }
    return "";
}

}  // namespace online_test
