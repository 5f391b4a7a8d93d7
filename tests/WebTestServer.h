#pragma once
// A small web server on 127.0.0.1 for the online-data tests: each path has an answer (a body
// with a status, a redirect, garbage bytes, a slow trickle, no answer at all, or an endless
// body), and every request's path is recorded. Each connection gets its own thread, so a slow
// answer never holds up another.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/LoopbackSocket.h"

class WebTestServer {
public:
    enum class Kind { body, redirect, garbage, trickle, silent, endless };
    struct Answer {
        Kind kind = Kind::body;
        int status = 200;
        std::string body;  // the body, or the redirect's target
    };
    static Answer Ok(std::string body) { return {Kind::body, 200, std::move(body)}; }
    static Answer Status(int status) { return {Kind::body, status, "no"}; }
    static Answer Redirect(std::string to) { return {Kind::redirect, 302, std::move(to)}; }
    static Answer Garbage() { return {Kind::garbage, 0, ""}; }
    static Answer Trickle() { return {Kind::trickle, 200, ""}; }
    static Answer Silent() { return {Kind::silent, 0, ""}; }
    static Answer Endless() { return {Kind::endless, 200, ""}; }

    WebTestServer() {
        listener = engine::test::ListenOnLoopback(port);
        acceptor = std::thread([this] { Accept(); });
    }
    ~WebTestServer() {
        stopping = true;
        acceptor.join();
        for (std::thread& t : clients) t.join();
        ::close(listener);
    }

    // "http://127.0.0.1:PORT/" : the base the paths are served under.
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    void Serve(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex);
        answers[path] = std::move(answer);
    }
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex);
        int count = 0;
        for (const std::string& p : requested) count += p == path;
        return count;
    }
    // An address on which nothing listens: connections are refused.
    static std::string RefusedBase() { return engine::test::RefusedLoopbackAddress() + "/"; }

private:
    void Accept() {
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            clients.emplace_back([this, client] {
                Handle(client);
                ::close(client);
            });
        }
    }
    bool Send(int client, const std::string& data) {
        return ::send(client, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    void Handle(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && !stopping) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) continue;
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
        if (request.find("\r\n\r\n") == std::string::npos) return;  // stopped before the request came whole
        size_t start = request.find(' ') + 2, end = request.find(' ', start);
        std::string path = request.substr(start, end - start);
        Answer answer = Status(404);
        {
            std::lock_guard lock(mutex);
            requested.push_back(path);
            if (auto it = answers.find(path); it != answers.end()) answer = it->second;
        }
        switch (answer.kind) {
            case Kind::body:
                Send(client, "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Length: " +
                                 std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
                break;
            case Kind::redirect:
                Send(client, "HTTP/1.1 302 Found\r\nLocation: " + answer.body +
                                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                break;
            case Kind::garbage:
            {
                const char bytes[] = "\x16\x03\x01\xff\x00garbage\x00\r\n\r\n\xfe";
                Send(client, std::string(bytes, sizeof bytes - 1));
            }
                break;
            case Kind::trickle:  // a byte every 100 ms: alive, never done
                Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n");
                while (!stopping && Send(client, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                break;
            case Kind::silent:
                while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                break;
            case Kind::endless: {  // claims 100 MB and sends until the client hangs up
                Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\nConnection: close\r\n\r\n");
                std::string chunk(65536, 'a');
                for (int sent = 0; sent < 1600 && !stopping && Send(client, chunk); ++sent) {
                }
                break;
            }
        }
    }

    int listener = -1;
    int port = 0;
    std::thread acceptor;
    std::vector<std::thread> clients;  // touched by the acceptor only, joined after it
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::vector<std::string> requested;
};
