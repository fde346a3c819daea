#include "data/UnaskedQuestions.hpp"

#include <utility>

#include "engine/Random.hpp"

namespace caucora {

std::vector<long long>* UnaskedQuestions::find(const std::string& category) {
    auto found = byCategory_.find(category);
    return found == byCategory_.end() ? nullptr : &found->second;
}

std::vector<long long>& UnaskedQuestions::fill(const std::string& category, std::vector<long long> ids) {
    return byCategory_[category] = std::move(ids);
}

long long UnaskedQuestions::draw(std::vector<long long>& ids) {
    const std::size_t at = static_cast<std::size_t>(engine::randomNonNegative()) % ids.size();
    const long long id = ids[at];
    // Order does not matter to a uniform draw: the last id fills the gap.
    ids[at] = ids.back();
    ids.pop_back();
    return id;
}

}  // namespace caucora
