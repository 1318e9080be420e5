// The rule of replacing a file that only the core states: one made read-only
// for us stays. The rest (links, pipes, permissions, what a failed write
// leaves) is tested through its two users, the tools and the game's saves.
#include "files/replace_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trels {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool WriteNew(const fs::path& path, TReplaceError& error) {
    return ReplaceFile(
        path.string(), [](std::FILE* out) { return std::fputs("new", out) >= 0; }, error);
}

// Runs check as an ordinary user: root may write anything, so as root it
// runs in a child that gives up root first. The child's exit status is the
// number of failed expectations.
template <typename Check> void AsAnOrdinaryUser(Check check) {
    if (::geteuid() != 0) {
        check();
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
        check();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed in the child (100: could not drop root)";
}

TEST(ReplaceFile, AFileReadOnlyForUsIsRefusedAndStays) {
    char folderName[] = "/tmp/trels-replace-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const fs::path folder = folderName;
    fs::permissions(folder, fs::perms::all); // the ordinary user may make files here
    const fs::path file = folder / "seeds.txt";
    const fs::path link = folder / "link.txt";
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink(file, link);

    AsAnOrdinaryUser([&] {
        for (const fs::path& path : {file, link}) {
            TReplaceError error;
            EXPECT_FALSE(WriteNew(path, error)) << path;
            EXPECT_EQ(error.reason, "it is read-only");
            EXPECT_EQ(error.message, "cannot write " + path.string() + ": it is read-only");
        }
        // A new file beside it is written as ever.
        const fs::path other = fs::path(folderName) / "other.txt";
        TReplaceError error;
        EXPECT_TRUE(WriteNew(other, error)) << error.message;
        EXPECT_EQ(ReadAll(other), "new");
    });
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Nothing else was left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 3); // the file, the link and the other file
    fs::remove_all(folder);
}

} // namespace
} // namespace trels
