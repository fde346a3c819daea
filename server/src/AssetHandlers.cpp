/*
 * Registers the pages a browser or the game fetches directly: candidate portraits, the app logo,
 * two privacy policies and the password reset form. Images and policies come straight from the
 * loaded Content. The reset form takes two requests: GET puts the mailed token into a hidden
 * field, and POST passes it with the new password to Accounts, after the attempt limits have been
 * checked.
 */
#include <algorithm>
#include <cctype>

#include "Errors.hpp"
#include "Handlers.hpp"

namespace caucora::server {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
// Serves both as the route prefix and as the length cut from the path, so it must keep its final
// slash.
constexpr std::string_view kPortraits = "/assets/candidate_images/";

// The title and body are inserted as they are, so callers must pass finished HTML.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width, initial-scale=1\"><title>" +
           title + "</title></head><body style=\"font-family: sans-serif; max-width: 30em; margin: 2em auto\">" +
           body + "</body></html>\n";
}

// The token is checked to be hexadecimal before it is placed into the page.
bool isToken(const std::string& t) {
    return t.size() == 64 && std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// "<id>.png" with an id of one to six digits; 0 for anything else.
int portraitId(std::string_view name) {
    constexpr std::string_view kPng = ".png";
    // A bare ".png" has no digits and gives 0 here, as does any other ending.
    if (name.size() <= kPng.size() || name.substr(name.size() - kPng.size()) != kPng) return 0;
    const std::string_view digits = name.substr(0, name.size() - kPng.size());
    // Six digits reach at most 999999, so the sum below cannot overflow an int.
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    int id = 0;
    // For "12.png" the id goes from 0 to 1 to 12. Leading zeros are accepted, so "012.png" names
    // the same portrait.
    for (char c : digits) id = id * 10 + (c - '0');
    return id;
}

HttpResponse pageReply(int status, std::string html) { return HttpResponse{status, kHtml, std::move(html)}; }

}  // namespace

// The handlers keep references to content, accounts and limits, so these must live as long as the
// router.
void addAssetHandlers(Router& router, const Content& content, Accounts& accounts, AttemptLimits& limits) {
    router.pagesUnder(std::string(kPortraits), [&content](const HttpRequest& req) {
        // A name that is no portrait id is looked up as 0 and normally ends in the 404 below.
        const auto it = content.portraits.find(portraitId(std::string_view(req.path).substr(kPortraits.size())));
        if (it == content.portraits.end()) return HttpResponse{404, {}, {}};
        return HttpResponse{200, "image/png", it->second};
    });
    router.page("GET", "/assets/app_logo/Democratic.png",
                [&content](const HttpRequest&) { return HttpResponse{200, "image/png", content.appLogo}; });
    router.page("GET", "/game/privacy_policy",
                [&content](const HttpRequest&) { return pageReply(200, content.privacyPolicy); });
    router.page("GET", "/game/privacy_policy_for_android",
                [&content](const HttpRequest&) { return pageReply(200, content.privacyPolicyAndroid); });

    // The page a reset mail links to: a form that posts the token with the new password.
    router.page("GET", "/user/reset_password", [](const HttpRequest& req) {
        const std::string token = req.param("token");
        // Checks only the form of the token. Whether it is known and unexpired is decided when the
        // form is posted, so an old link still shows the form.
        if (!isToken(token)) return pageReply(404, page("Caucora", "<p>This link is not valid.</p>"));
        return pageReply(200, page("Choose a new password",
                                   "<h1>Choose a new password</h1><form method=\"post\" action=\"/user/reset_password\">"
                                   "<input type=\"hidden\" name=\"token\" value=\"" +
                                       token +
                                       "\"><p><input type=\"password\" name=\"password\" autocomplete=\"new-password\" "
                                       "required></p><p><button type=\"submit\">Save</button></p></form>"));
    });
    router.page("POST", "/user/reset_password", [&accounts, &limits](const HttpRequest& req) {
        bool done = false;
        try {
            // Comes before the reset so that a blocked client causes no hashing. There is no
            // parsed request body here, hence the nullptr; the limiter then reads the token from
            // the request's parameters.
            limits.check(req.path, nullptr, req);
            done = accounts.resetPassword(req.param("token"), req.param("password"));
        } catch (const Refusal& e) {
            return pageReply(400, page("Caucora", std::string("<p>") + e.what() + ".</p>"));
        }
        return pageReply(done ? 200 : 400,
                         page("Caucora", done ? "<p>Your new password is saved. You can log in with it in the game.</p>"
                                              : "<p>This link is not valid any more. Ask for a new one in the game.</p>"));
    });
}

}  // namespace caucora::server
