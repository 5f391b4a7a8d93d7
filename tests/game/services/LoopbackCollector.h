/*
 * Runs an HTTP server on a thread of its own, one connection at a time, so that a test can see
 * what a client posted and choose how it is answered. The constructor opens the listener and
 * starts Serve, which accepts a connection, has Handle store the body and answer, then closes it.
 * The test thread reads the results through Bodies and Answered. The mutex covers the bodies and
 * the release flag, while the stop flag and the answer count are atomic.
 */
#pragma once
// A small HTTP collector on 127.0.0.1 for the analytics tests: it records each request body
// and answers 200, answers 500, never answers, or holds its 200 until the test releases it.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/LoopbackSocket.h"

class LoopbackCollector {
public:
    enum class Mode { ok, error500, silent, held };

    explicit LoopbackCollector(Mode mode) : mode(mode) {
        listener = engine::test::ListenOnLoopback(port);
        thread = std::thread([this] { Serve(); });
    }
    // The stop flag must be set before Release, whose notification wakes a silent handler as well
    // as a held one. The listener is closed after the join because Serve polls it until then.
    ~LoopbackCollector() {
        stopping = true;
        Release();
        thread.join();
        ::close(listener);
    }

    // An address on which nothing listens: connections are refused.
    static std::string RefusedUrl() { return engine::test::RefusedLoopbackAddress() + "/events"; }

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
            // The 20 ms limit brings the loop back to the stop flag when no client connects.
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
            // Stored before any answer, so a test that sees the answer count rise finds the body
            // here, and silent or held requests are recorded too.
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
                // With the blank line at 96 and a length of 20, reading goes on until 120 bytes
                // have arrived.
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
