#pragma once
// A small HTTP collector on 127.0.0.1 for the analytics tests: it records each request body
// and answers 200, answers 500, never answers, or holds its 200 until the test releases it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackCollector {
public:
    enum class Mode { ok, error500, silent, held };

    explicit LoopbackCollector(Mode mode) : mode(mode) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~LoopbackCollector() {
        stopping = true;
        Release();
        thread.join();
        ::close(listener);
    }

    // An address on which nothing listens: connections are refused.
    static std::string RefusedUrl() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/events";
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/events"; }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        wake.notify_all();
    }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(mutex);
        return bodies;
    }
    int Answered() const { return answered.load(); }

private:
    void Serve() {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            Handle(client);
            ::close(client);
        }
    }
    void Handle(int client) {
        std::string request = ReadRequest(client);
        size_t bodyStart = request.find("\r\n\r\n");
        {
            std::lock_guard lock(mutex);
            bodies.push_back(bodyStart == std::string::npos ? "" : request.substr(bodyStart + 4));
        }
        if (mode == Mode::silent) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping.load(); });
            return;
        }
        if (mode == Mode::held) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return released; });
        }
        std::string status = mode == Mode::error500 ? "500 Internal Server Error" : "200 OK";
        std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        ++answered;
    }
    static std::string ReadRequest(int client) {
        std::string request;
        char buffer[4096];
        size_t expected = std::string::npos;
        while (expected == std::string::npos || request.size() < expected) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0) break;
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
            size_t headersEnd = request.find("\r\n\r\n");
            if (expected == std::string::npos && headersEnd != std::string::npos) {
                size_t at = request.find("Content-Length: ");
                size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
                expected = headersEnd + 4 + length;
            }
        }
        return request;
    }

    Mode mode;
    int listener = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<int> answered{0};
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::vector<std::string> bodies;
};
