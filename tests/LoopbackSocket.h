#pragma once
// Listening sockets on 127.0.0.1 for the tests' own web servers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace engine::test {

// A socket listening on a free port of 127.0.0.1; the port is written to `port`.
inline int ListenOnLoopback(int& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// "http://127.0.0.1:PORT" of a port on which nothing listens: connections are refused.
inline std::string RefusedLoopbackAddress() {
    int port = 0;
    ::close(ListenOnLoopback(port));
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace engine::test
