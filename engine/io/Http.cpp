#include "engine/io/Http.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include <mutex>
#endif

namespace engine {

bool IsHttpUrl(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

#ifdef __EMSCRIPTEN__
// The browser build has no network client: every request fails at once, and its caller writes
// its failure line as it does with no network.
std::shared_ptr<HttpJob> HttpJob::Start(HttpRequest request) {
    std::shared_ptr<HttpJob> job(new HttpJob(std::move(request)));
    job->response.error = "no network in the browser build";
    job->done.store(true, std::memory_order_release);
    return job;
}

HttpJob::~HttpJob() = default;
#else
namespace {

// Every libcurl call of the program is made on a job's thread, after this: the first job sets the
// library up (OpenSSL's start takes milliseconds, which a frame can not spare) while later ones
// wait for it.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::shared_ptr<HttpJob> HttpJob::Start(HttpRequest request) {
    std::shared_ptr<HttpJob> job(new HttpJob(std::move(request)));
    if (!IsHttpUrl(job->request.url)) {  // refused at once, so the caller's failure comes on a known frame
        job->response.error = "only http and https addresses are allowed";
        job->done.store(true, std::memory_order_release);
        return job;
    }
    job->thread = std::thread([raw = job.get()] { raw->Run(); });
    return job;
}

HttpJob::~HttpJob() {
    cancelled = true;
    if (thread.joinable()) thread.join();
}

int HttpJob::OnProgress(void* self, long long, long long, long long, long long) {
    return static_cast<HttpJob*>(self)->cancelled.load() ? 1 : 0;
}

size_t HttpJob::OnData(char* data, size_t size, size_t count, void* self) {
    auto* job = static_cast<HttpJob*>(self);
    size_t bytes = size * count;
    if (job->response.body.size() + bytes > job->request.maxResponseBytes) return 0;  // aborts the transfer
    job->response.body.append(data, bytes);
    return bytes;
}

void HttpJob::Run() {
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "libcurl could not start a request";
        done.store(true, std::memory_order_release);
        return;
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpJob::OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpJob::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    else response.error = curl_easy_strerror(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    done.store(true, std::memory_order_release);
}
#endif

}  // namespace engine
