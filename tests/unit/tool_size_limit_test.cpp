// The command-line tools under a file size limit (ulimit -f): every file they
// write fails with a message and status 1, instead of the process being
// killed in the middle of the write; the older file stays whole and nothing
// half-written is left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace trels {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kLimitBytes = 16; // less than any of the files below

struct LimitedRun {
    bool bExited = false;
    int status = -1;
    std::string err;
};

// Runs the tool with args under the limit; its standard output goes to
// outPath (a file, so that the limit holds there too) or to /dev/null, its
// standard error through a pipe, which no limit cuts short.
LimitedRun RunLimited(const std::vector<std::string>& args, const fs::path& outPath) {
    LimitedRun run;
    int errPipe[2];
    if (pipe(errPipe) != 0) return run;
    std::vector<char*> argv; // made before the fork: the child only calls what is safe there
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* outFile = outPath.empty() ? "/dev/null" : outPath.c_str();
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{kLimitBytes, kLimitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int out = open(outFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0)
        run.err.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
    int raw = 0;
    if (child < 0 || waitpid(child, &raw, 0) != child) return run;
    run.bExited = WIFEXITED(raw);
    run.status = run.bExited ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return run;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ToolsUnderFileSizeLimit, FailCleanlyAndKeepTheOlderFile) {
    const fs::path dir = fs::temp_directory_path() / "trels-tool-size-limit-test";
    const fs::path files = dir / "files"; // the tools write here, and nothing else
    fs::remove_all(dir);
    fs::create_directories(files);
    const std::string script = (dir / "keys.txt").string();
    std::ofstream(script) << "R\nR\nD\n";
    const std::string recording = TRELS_RECORDINGS "/walk-and-resize.trelsrec";

    struct Case {
        std::vector<std::string> args;
        std::string target; // the file that the tool replaces, in files/
        bool bToStandardOutput;
    };
    std::vector<Case> cases = {
        {{TRELS_MAP_TOOL, "--png", (files / "level.png").string(), "Region"}, "level.png", false},
        {{TRELS_MAP_TOOL, "Region"}, "level.map", true},
        {{TRELS_PLAY_TOOL, "--map", (files / "after.map").string(), "Region", script},
         "after.map",
         false},
        {{TRELS_PLAY_TOOL, "--script", (files / "keys.txt").string(), recording},
         "keys.txt",
         false},
        {{TRELS_PLAY_TOOL, "--map", (files / "replayed.map").string(), recording},
         "replayed.map",
         false},
    };
#ifdef TRELS_CHARSET_GEN_TOOL
    cases.push_back(
        {{TRELS_CHARSET_GEN_TOOL, (files / "trelscs.png").string()}, "trelscs.png", false});
    cases.push_back({{TRELS_CHARSET_GEN_TOOL, "--icon", "64", (files / "icon.png").string()},
                     "icon.png",
                     false});
#endif
    const std::string old = "older file";
    for (const auto& c : cases) {
        const fs::path target = files / c.target;
        std::ofstream(target) << old;
        const auto before = Names(files);
        const LimitedRun run = RunLimited(c.args, c.bToStandardOutput ? target : fs::path());
        const std::string what = c.args[0] + " ... " + c.target;
        EXPECT_TRUE(run.bExited) << what << ": ended by signal " << -run.status;
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << what << ": " << run.err;
        if (!c.bToStandardOutput) {
            EXPECT_EQ(Contents(target), old) << what;
            // Named as the user gave it, not as the temporary file it was.
            EXPECT_NE(run.err.find(target.string() + ": File too large"), std::string::npos)
                << run.err;
        }
        EXPECT_EQ(Names(files), before) << what << ": something was left beside the file";
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace trels
