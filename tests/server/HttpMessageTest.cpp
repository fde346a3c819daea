// Reading a request's parameters and headers as the page handlers do.

#include <gtest/gtest.h>

#include "HttpMessage.hpp"

namespace caucora::server {
namespace {

TEST(FormValue, DecodesTheNamedValueAndKeepsMalformedEscapes) {
    struct Case {
        const char* encoded;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"token=abc&password=x%20y", "password", "x y"},
        {"token=abc&password=a+b%2Bc", "password", "a b+c"},
        {"a=1&token=&b=2", "token", ""},
        {"a=1", "token", ""},
        {"token", "token", ""},
        {"pass%77ord=z", "password", "z"},
        {"password=100%&x=%4", "password", "100%"},
        {"x=%4", "x", "%4"},
        {"password=%e2%82%ac", "password", "\xe2\x82\xac"},
    };
    // A name that is absent and one with an empty value both give "", so callers cannot tell them
    // apart. Names are decoded before they are compared: %77 is "w", so "pass%77ord" matches
    // "password". A percent sign without two hex digits after it stays as it stands.
    for (const Case& c : cases) EXPECT_EQ(formValue(c.encoded, c.name), c.value) << c.encoded;
}

TEST(HttpRequest, ReadsHeadersByAnyCaseAndFormParametersOnlyFromForms) {
    HttpRequest request;
    request.headers = {{"content-type", "application/x-www-form-urlencoded"}, {"Authorization", "Bearer t"}};
    request.query = "token=from-query";
    request.body = "token=from-body&password=pw";
    EXPECT_EQ(request.header("AUTHORIZATION"), "Bearer t");
    EXPECT_EQ(request.header("Idempotency-Key"), "");
    // The token is in both places, and the query wins; the password is only in the body, which is
    // read next.
    EXPECT_EQ(request.param("token"), "from-query");
    EXPECT_EQ(request.param("password"), "pw");
    // The body is unchanged, so only the new content type hides its password.
    request.headers = {{"Content-Type", "application/json"}};
    EXPECT_EQ(request.param("password"), "");
}

}  // namespace
}  // namespace caucora::server
