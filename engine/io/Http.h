#pragma once
// HTTP requests through libcurl on a thread of their own, so the frame loop never waits on the
// network: start a job, poll Done() from the main thread, then read its response. Only http and
// https; every request has a time-out and a response size limit.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string url;
    std::string method = "GET";  // or "POST"
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
    double timeoutSeconds = 10;
    double connectTimeoutSeconds = 5;
    size_t maxResponseBytes = 1 << 20;
};

struct HttpResponse {
    long status = 0;     // 0 when no answer came
    std::string body;
    std::string error;   // empty when an answer came
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// True for http:// and https:// addresses, the only ones requests accept.
bool IsHttpUrl(const std::string& url);

class HttpJob {
public:
    static std::shared_ptr<HttpJob> Start(HttpRequest request);
    // Cancels a request still running and waits for its thread (at most about a second).
    ~HttpJob();
    HttpJob(const HttpJob&) = delete;
    HttpJob& operator=(const HttpJob&) = delete;

    bool Done() const { return done.load(std::memory_order_acquire); }
    // Valid once Done() is true.
    const HttpResponse& Response() const { return response; }

private:
    explicit HttpJob(HttpRequest request) : request(std::move(request)) {}
    void Run();
    static int OnProgress(void* self, long long, long long, long long, long long);
    static size_t OnData(char* data, size_t size, size_t count, void* self);

    HttpRequest request;
    HttpResponse response;
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    std::thread thread;
};

}  // namespace engine
