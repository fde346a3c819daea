#include "Errors.hpp"
#include "Handlers.hpp"

namespace caucora::server {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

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

}  // namespace

void addAssetHandlers(httplib::Server& http, const Content& content, Accounts& accounts) {
    http.Get(R"(/assets/candidate_images/(\d{1,6})\.png)", [&content](const httplib::Request& req, httplib::Response& res) {
        const auto it = content.portraits.find(std::stoi(req.matches[1].str()));
        if (it == content.portraits.end()) {
            res.status = 404;
            return;
        }
        res.set_content(it->second, "image/png");
    });
    http.Get("/assets/app_logo/Democratic.png", [&content](const httplib::Request&, httplib::Response& res) {
        res.set_content(content.appLogo, "image/png");
    });
    http.Get("/game/privacy_policy", [&content](const httplib::Request&, httplib::Response& res) {
        res.set_content(content.privacyPolicy, kHtml);
    });
    http.Get("/game/privacy_policy_for_android", [&content](const httplib::Request&, httplib::Response& res) {
        res.set_content(content.privacyPolicyAndroid, kHtml);
    });

    // The page a reset mail links to: a form that posts the token with the new password.
    http.Get("/user/reset_password", [](const httplib::Request& req, httplib::Response& res) {
        const std::string token = req.get_param_value("token");
        if (!isToken(token)) {
            res.status = 404;
            res.set_content(page("Caucora", "<p>This link is not valid.</p>"), kHtml);
            return;
        }
        res.set_content(page("Choose a new password",
                             "<h1>Choose a new password</h1><form method=\"post\" action=\"/user/reset_password\">"
                             "<input type=\"hidden\" name=\"token\" value=\"" +
                                 token +
                                 "\"><p><input type=\"password\" name=\"password\" autocomplete=\"new-password\" "
                                 "required></p><p><button type=\"submit\">Save</button></p></form>"),
                        kHtml);
    });
    http.Post("/user/reset_password", [&accounts](const httplib::Request& req, httplib::Response& res) {
        bool done = false;
        try {
            done = accounts.resetPassword(req.get_param_value("token"), req.get_param_value("password"));
        } catch (const Refusal& e) {
            res.status = 400;
            res.set_content(page("Caucora", std::string("<p>") + e.what() + ".</p>"), kHtml);
            return;
        }
        res.status = done ? 200 : 400;
        res.set_content(page("Caucora", done ? "<p>Your new password is saved. You can log in with it in the game.</p>"
                                             : "<p>This link is not valid any more. Ask for a new one in the game.</p>"),
                        kHtml);
    });
}

}  // namespace caucora::server
