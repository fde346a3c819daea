/*
 * Finds files by name and reads, writes and removes them. A relative name is tried in each search
 * path in order and then under the resource root, and the outcome is cached, a miss included. Code
 * that changes the search or the files must therefore call forgetResolved, as the setters, writes
 * and removals here do. Writing goes through a temporary file that is renamed into place, so a
 * failed write leaves the former content untouched.
 */
#include "engine/FileUtils.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/Log.hpp"
#include "engine/PrivateFile.hpp"
#include "engine/ProcessState.hpp"

namespace engine {
namespace {

std::string withSeparator(std::string path) {
    // An empty path stays empty; adding a slash would turn it into the file system's root.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    // With an error code the call does not throw for a path that cannot be examined; it simply
    // counts as no regular file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    return ProcessState::instance<FileUtils>(kFileUtilsSlot, [] { return new FileUtils(); },
                                             [](FileUtils* gone) { delete gone; });
}

void FileUtils::destroyInstance() { ProcessState::destroy(kFileUtilsSlot); }

FileUtils::FileUtils() {
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    writablePath_ = withSeparator(error ? std::string(".") : current.string());
    resourceRoot_ = writablePath_;
}

// The cache stays valid here, since lookUp does not search the writable path.
void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withSeparator(path); }

void FileUtils::setResourceRoot(const std::string& root) {
    resourceRoot_ = withSeparator(root);
    forgetResolved();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    forgetResolved();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) searchPaths_.insert(searchPaths_.begin(), path);
    else searchPaths_.push_back(path);
    forgetResolved();
}

void FileUtils::forgetResolved() const {
    std::lock_guard<std::mutex> lock(resolvedMutex_);
    resolved_.clear();
}

std::string FileUtils::resolve(const std::string& directory, const std::string& filename) const {
    // With the root "/app/", directory "fonts" and file "a.ttf" give "/app/fonts/a.ttf"; an
    // absolute directory leaves the root out.
    const std::string base = isAbsolutePath(directory) ? withSeparator(directory) : resourceRoot_ + withSeparator(directory);
    return base + filename;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    // Absolute names bypass the cache and are checked on disk at each call.
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
    {
        std::lock_guard<std::mutex> lock(resolvedMutex_);
        if (auto found = resolved_.find(filename); found != resolved_.end()) return found->second;
    }
    // The disk is searched without the lock, so a slow lookup does not hold up other threads. Two
    // threads may search for the same name at once; emplace then keeps the first result stored.
    std::string path = lookUp(filename);
    std::lock_guard<std::mutex> lock(resolvedMutex_);
    resolved_.emplace(filename, path);
    return path;
}

std::string FileUtils::lookUp(const std::string& filename) const {
    for (const auto& directory : searchPaths_) {
        std::string candidate = resolve(directory, filename);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string underRoot = resourceRoot_ + filename;
    return isRegularFile(underRoot) ? underRoot : "";
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code error;
    return std::filesystem::is_directory(isAbsolutePath(path) ? path : resourceRoot_ + path, error);
}

std::optional<std::vector<unsigned char>> FileUtils::getDataFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) return std::nullopt;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    std::size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + read);
    // fread returns 0 both at the end of the file and on an error, and ferror tells them apart.
    // Data read before an error is dropped, while an empty file gives an empty vector, not
    // nullopt.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    // A missing file and an empty one both give an empty string; callers who must tell them apart
    // need getDataFromFile.
    return data ? std::string(data->begin(), data->end()) : std::string();
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
    // Beside the target, so the rename stays within one directory; the process id keeps two
    // processes writing the same file from sharing a temporary one.
    const std::string temporary = fullPath + ".tmp-" + std::to_string(::getpid());
    {
        // Created private: whatever the client writes may name the player.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
        std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!file) {
            // If fdopen fails the descriptor is still ours to close; once it succeeds, fclose
            // closes both.
            if (fd >= 0) ::close(fd);
            log("Cannot write %s", fullPath.c_str());
            return false;
        }
        const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
        // fflush hands the buffer to the system and fsync puts it on disk. Both must come before
        // the rename, or a crash could leave the final name on incomplete content.
        const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
        std::fclose(file);
        if (!written || !flushed) {
            std::remove(temporary.c_str());
            log("Cannot write %s", fullPath.c_str());
            return false;
        }
    }
    const bool renamed = std::rename(temporary.c_str(), fullPath.c_str()) == 0;
    forgetResolved();  // a name that resolved to nothing may now be found
    if (!renamed) {
        std::remove(temporary.c_str());
        log("Cannot write %s", fullPath.c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(std::vector<unsigned char>(text.begin(), text.end()), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code error;
    // False both when nothing was there and when the removal failed.
    const bool removed = std::filesystem::remove(fullPath, error);
    forgetResolved();
    return removed;
}

bool FileUtils::createDirectory(const std::string& path) const {
    // Each missing level is made 0700; levels that exist keep their mode.
    std::error_code error;
    std::filesystem::path built;
    for (const auto& part : std::filesystem::path(path)) {
        built /= part;
        // The path is built level by level: "/data/a" gives "/", "/data", "/data/a". A trailing
        // slash yields an empty last part, which is skipped.
        if (part.empty() || std::filesystem::is_directory(built, error)) continue;
        // EEXIST is accepted because someone else may have made the level since the check; if a
        // plain file has that name, the final test returns false.
        if (::mkdir(built.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST) return false;
    }
    return std::filesystem::is_directory(path, error);
}

}  // namespace engine
