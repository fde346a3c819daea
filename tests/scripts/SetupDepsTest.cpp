// scripts/setup-deps against stand-ins for id, dpkg-query, sudo and apt-get on the PATH, so
// that what it would run is recorded instead of installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each test writes shell stubs into a temporary folder, runs the real script with that folder
// first on the PATH, and judges it by its exit status and by the "calls" file the stubs append to.
// The folder is the only state shared between the stubs and the test. missing() must come before
// run(), since it writes the dpkg-query stub; without it the search would go on to the system's
// own.
class SetupDepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "caucora-setup-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern holds the real name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        // Not root; sudo starts its command with a clean environment, as the real one does.
        stub("id", "echo 1000");
        // Only PATH is handed on, so apt-get still resolves to the stub, while a variable set
        // before sudo is lost.
        stub("sudo", "echo \"sudo $*\" >> \"" + dir_ + "calls\"; exec /usr/bin/env -i PATH=\"$PATH\" \"$@\"");
        // The call is logged before the marker file is looked at, so a failing install is recorded
        // too. The marker is removed as it is used: the first install exits with 100, the next
        // succeeds.
        stub("apt-get",
             "echo \"apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}\" >> \"" + dir_ + "calls\"\n"
             "if [ \"$1\" = install ] && [ -e \"" + dir_ + "fail-first-install\" ]; then\n"
             "  rm \"" + dir_ + "fail-first-install\"; exit 100\n"
             "fi");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void stub(const std::string& name, const std::string& body) {
        const std::string path = dir_ + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
    }
    // Every package reads as installed except those named.
    void missing(const std::string& names) {
        // The package is expected as the third argument of dpkg-query.
        stub("dpkg-query", "for p in " + names + "; do [ \"$3\" = \"$p\" ] && exit 1; done; "
                           "printf 'install ok installed'");
    }
    int run() {
        const std::string command = "PATH='" + dir_ + ":/usr/bin:/bin' bash '" CAUCORA_SOURCE_DIR
                                    "/scripts/setup-deps' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        // A script ended by a signal gives -1, which no expected status equals.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string calls() const {
        // If no stub logged anything the file does not exist, and the result is an empty string.
        std::ifstream in(dir_ + "calls");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string dir_;
};

TEST_F(SetupDepsTest, NothingMissingRunsNothing) {
    missing("none");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(calls(), "");
}

TEST_F(SetupDepsTest, InstallsOnlyWhatIsMissingThroughSudoAndNonInteractively) {
    missing("libstb-dev fonts-lato");
    EXPECT_EQ(run(), 0);
    const std::string log = calls();
    EXPECT_NE(log.find("sudo "), std::string::npos) << log;
    // The stub logs its arguments first and the variable after them, so this one string also shows
    // that the setting got through sudo.
    EXPECT_NE(log.find("apt-get install -y --no-install-recommends libstb-dev fonts-lato "
                       "DEBIAN_FRONTEND=noninteractive"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("apt-get update"), std::string::npos) << log;
}

TEST_F(SetupDepsTest, RefreshesThePackageListsOnlyWhenAnInstallFails) {
    missing("cmake");
    std::ofstream(dir_ + "fail-first-install") << "";
    EXPECT_EQ(run(), 0);
    const std::string log = calls();
    // The later searches start here, because the failed install before the update would match as
    // well.
    const auto update = log.find("apt-get update");
    ASSERT_NE(update, std::string::npos) << log;
    EXPECT_NE(log.find("apt-get install", update), std::string::npos) << log;
    EXPECT_NE(log.find("noninteractive", update), std::string::npos) << log;
}

}  // namespace
