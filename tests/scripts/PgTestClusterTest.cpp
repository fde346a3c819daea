// scripts/pg-test-cluster: it removes only folders that are its own, refuses folder names that
// would change the URL it prints, and a start over a cluster left running replaces it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ScriptRun {
    int status = -1;
    std::string output;
};

// Runs the script with `command` and `folder`, which the caller keeps free of shell quotes.
ScriptRun cluster(const std::string& command, const std::string& folder) {
    const std::string line = "'" CAUCORA_SOURCE_DIR "/scripts/pg-test-cluster' " + command + " '" + folder + "' 2>&1";
    ScriptRun run;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PgTestClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "caucora-pgt-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Run as root, the cluster runs as an unprivileged user, who must pass through here.
        std::filesystem::permissions(dir_, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    }
    void TearDown() override {
        cluster("stop", dir_ + "/c");
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(PgTestClusterTest, LeavesAFolderThatIsNotATestClusterAndRefusesUnsafeNames) {
    const std::string foreign = dir_ + "/foreign";
    std::filesystem::create_directory(foreign);
    std::ofstream(foreign + "/keep") << "data";
    for (const char* command : {"start", "stop"}) {
        const ScriptRun run = cluster(command, foreign);
        EXPECT_EQ(run.status, 2) << command << ": " << run.output;
        EXPECT_TRUE(std::filesystem::exists(foreign + "/keep")) << command;
    }
    for (const std::string& name : {std::string("/a b"), std::string("/x&host=elsewhere"), "/" + std::string(100, 'l')}) {
        const ScriptRun run = cluster("start", dir_ + name);
        EXPECT_EQ(run.status, 2) << name << ": " << run.output;
        EXPECT_FALSE(std::filesystem::exists(dir_ + name)) << name;
    }
}

TEST_F(PgTestClusterTest, AStartOverAClusterLeftRunningReplacesItAndStopRemovesIt) {
    const std::string folder = dir_ + "/c";
    const ScriptRun first = cluster("start", folder);
    if (first.status == 3) GTEST_SKIP() << first.output;
    ASSERT_EQ(first.status, 0) << first.output;
    const ScriptRun again = cluster("start", folder);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output, "postgresql:///postgres?host=" + folder + "&user=postgres\n");
    const ScriptRun stop = cluster("stop", folder);
    EXPECT_EQ(stop.status, 0) << stop.output;
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(cluster("stop", folder).status, 0) << "stopping twice";
}

}  // namespace
