// The reference server's request-body reader, on any body, read as every path reads it:
// each member as text, as an id, as a bounded integer and as a raw value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Errors.hpp"
#include "RequestBody.hpp"

namespace {

// Every member name a handler reads; unknown ones read as absent.
constexpr const char* kMembers[] = {
    "access_token", "affilation", "age", "app_version", "appid", "build_version", "candidate_id", "category_id",
    "city", "correct_incorrect_stat", "country", "device_token", "device_type", "email", "facebook_id",
    "first_name", "game_id", "game_mode", "game_time", "gender", "last_name", "loginwith", "party_id", "password",
    "plusminus", "result_bit", "score", "state", "state_id", "user_id", "userid", "username",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const caucora::server::RequestBody body(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const char* name : kMembers) {
            try {
                (void)body.text(name);
                (void)body.value(name);
                (void)body.id(name);
            } catch (const caucora::server::BadRequest&) {
            }
            try {
                (void)body.integer(name, -1000000, 1000000, 0);
            } catch (const caucora::server::BadRequest&) {
            }
        }
    } catch (const caucora::server::BadRequest&) {
        // Refused with a clear error: what the reader must do with a bad body.
    }
    return 0;
}
