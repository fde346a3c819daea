#pragma once
// The real transport: libcurl's multi interface driven by one network thread, which sleeps
// in curl's poll and is woken whenever a transfer is begun or the transport shuts down.
//
// Every transfer:
//  - verifies the server's TLS certificate and host name, always;
//  - speaks only HTTP and HTTPS;
//  - follows redirects for GET only (picture hosts answer with one), at most five, and only
//    to HTTP or HTTPS; a POST reports the redirect status itself;
//  - honours the transfer's connect and total time-outs and its largest accepted reply;
//  - reports −1 with curl's error text when the request provably never left (see
//    `HttpOutcome::kNeverSent`), and 0 when it went out but no complete reply came back.
//
// The destructor wakes the thread, abandons the transfers in flight and joins it.

#include <memory>

#include "engine/HttpTransport.hpp"

namespace engine {

class CurlTransport : public HttpTransport {
public:
    static constexpr long kMaxRedirects = 5;

    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void begin(HttpTransfer transfer, Done done) override;

private:
    struct Network;
    std::unique_ptr<Network> network_;
};

}  // namespace engine
