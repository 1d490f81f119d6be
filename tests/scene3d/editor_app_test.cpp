// Edit mode: switching it, selecting by a click, moving and turning the selection over the
// terrain, the selection dropped when its object goes, and the layout file written whole or not
// at all.
#include "overlay/popup_menu.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/town_house_table.h"
#include "shell/follow_camera.h"
#include "shell/model_node.h"
#include "tests/scene3d/app3d_fixture.h"
#include "tests/scene3d/failing_allocate.h"
#include "tests/scene3d/failing_sync.h"
#include "tests/scene3d/refusing_chown.h"
#include "tests/scene3d/swapping_open.h"
#include "tests/scene3d/swapping_rename.h"
#include "tests/shell/stdout_capture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <set>
#include <span>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const engine::Vec3 kUp(0, 1, 0);
constexpr double kDegree = 3.1415927 / 180.0;
constexpr double kFullTurn = ModelNode::kFullTurn;

std::string LayoutLine(const std::string& name, std::size_t longest, double x, double z,
                       double heading) {
    char values[128];
    std::snprintf(values, sizeof values, ", %8.4f, %8.4f, %6.4f\n", x, z, heading);
    return '"' + name + '"' + std::string(longest - name.size(), ' ') + values;
}

// The size to which the saves of the cases that cap it may grow a file.
constexpr rlim_t kFileSizeCap = 100;
// The line that old layout files are made of.
constexpr std::string_view kOldLine = "old layout\n";

constexpr uid_t kNobody = 65534;

struct ProtectionCase;

class EditorAppTest : public App3DFixture {
protected:
    // In a child process: SIGXFSZ back at its default and the application made anew, so that
    // only its own start-up keeps a write past the file size limit from ending the process; then
    // the standard output goes where the death test reads, and files may grow to the cap.
    void ReopenWithFileSizeCapped() {
        std::signal(SIGXFSZ, SIG_DFL);
        Close();
        Open();
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        const rlimit limit{kFileSizeCap, kFileSizeCap};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::string Press(int key) {
        return CaptureStdout([&] { Key(key); });
    }
    std::string ClickAt(int x, int y, int button) {
        return CaptureStdout([&] { Click(x, y, button); });
    }
    // Looks at the house of the table's first row and clicks it in edit mode.
    LODMesh* SelectFirstHouse() {
        auto* house = static_cast<LODMesh*>(app_->GetObjects().Head());
        const engine::Vec3 at = house->GetCurrentModel()->GetPosition() + kUp;
        LookFrom(at + engine::Vec3(0, 10, -25), at);
        const auto [x, y] = ScreenOf(at);
        EXPECT_EQ(ClickAt(x, y, 1), "Editing LODMesh \"Robatal_HOUSE1_1\".\n");
        EXPECT_EQ(app_->GetSelection(), house);
        return house;
    }
    // Saves the layout in each case's folder and checks what is there afterwards.
    void SaveInEachCase(std::span<const ProtectionCase> cases);
};

TEST_F(EditorAppTest, EditModeTwiceAtStartWritesTheHouseTableAligned) {
    Open();
    EXPECT_EQ(Press('e'), "Edit Mode ON.\n");
    EXPECT_TRUE(app_->IsEditMode());
    EXPECT_EQ(Press('E'), "Edit Mode OFF.\n");
    std::string expected;
    // "Jampang-kulon_HOUSE1_1" is the longest name: 22 characters.
    for (const TownHouse& row : kTownHouses)
        expected += LayoutLine(std::string(row.name), 22, static_cast<float>(row.x),
                               static_cast<float>(row.z), row.heading);
    EXPECT_EQ(ReadFile("editor.txt"), expected);
    // Nothing is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        files += entry.path().filename().string().starts_with("editor.txt");
    EXPECT_EQ(files, 1);
}

TEST_F(EditorAppTest, NamesOfOneAndThreeCharactersLineUpTheirCommas) {
    Open();
    app_->ReleaseObjects();
    MakeCar("a", 200, 400);
    MakeCar("abc", 210, 400);
    ASSERT_TRUE(app_->SaveLayout("two.txt"));
    const std::string text = ReadFile("two.txt");
    EXPECT_EQ(text.substr(0, 6), "\"a\"  ,");
    EXPECT_EQ(text.substr(text.find('\n') + 1, 6), "\"abc\",");
}

TEST_F(EditorAppTest, AClickSelectsAndTheKeysMoveAndTurnTheSelection) {
    Open();
    Press('e');
    LODMesh* house = SelectFirstHouse();
    ModelNode* model = house->GetCurrentModel();
    const double stepX = app_->GetTerrainSize().x / 2048;
    const double stepZ = app_->GetTerrainSize().z / 2048;
    struct Case {
        int key;
        double dx, dz, dh;
    };
    const Case cases[] = {
        {'D', stepX, 0, 0},   {'d', stepX, 0, 0},    {'A', -stepX, 0, 0}, {'a', -stepX, 0, 0},
        {'W', 0, stepZ, 0},   {'w', 0, stepZ, 0},    {'S', 0, -stepZ, 0}, {'s', 0, -stepZ, 0},
        {']', 0, 0, kDegree}, {'[', 0, 0, -kDegree},
    };
    for (const Case& c : cases) {
        const engine::Vec3 before = model->GetPosition();
        const double heading = model->GetHeading();
        EXPECT_EQ(Press(c.key), "") << char(c.key);
        const engine::Vec3 after = model->GetPosition();
        EXPECT_NEAR(after.x, before.x + c.dx, 1e-4) << char(c.key);
        EXPECT_NEAR(after.z, before.z + c.dz, 1e-4) << char(c.key);
        EXPECT_NEAR(model->GetHeading(), heading + c.dh, 1e-6) << char(c.key);
        // The height anew from the clamped terrain, upright.
        const double s = 0.5;
        const double mean = (app_->TerrainHeightClamped(after.x - s, after.z - s) +
                             app_->TerrainHeightClamped(after.x - s, after.z + s) +
                             app_->TerrainHeightClamped(after.x + s, after.z - s) +
                             app_->TerrainHeightClamped(after.x + s, after.z + s)) /
                            4;
        EXPECT_NEAR(after.y, mean, 1e-4) << char(c.key);
    }
    // These keys reach no toggle while something is selected.
    EXPECT_FALSE(app_->GetToggles().accessibility);
    EXPECT_FALSE(app_->GetToggles().flagDots);
    EXPECT_EQ(app_->GetFPS(), 25);
    // Other keys still do.
    Press('c');
    EXPECT_FALSE(app_->GetToggles().communication);
    // Ten ] turn by ten degrees; [ from 0 wraps below a full turn.
    const double start = model->GetHeading();
    for (int i = 0; i < 10; ++i)
        Press(']');
    EXPECT_NEAR(model->GetHeading(), start + 10 * kDegree, 1e-5);
    const engine::Vec3 p = model->GetPosition();
    model->PlaceOnTerrainClamped(p.x, p.z, 0.0, false);
    Press('[');
    EXPECT_NEAR(model->GetHeading(), kFullTurn - kDegree, 1e-6);
    // The layout shows the moved house; the selection ends with edit mode.
    EXPECT_EQ(Press('e'), "Edit Mode OFF.\n");
    EXPECT_EQ(app_->GetSelection(), nullptr);
    const std::string layout = ReadFile("editor.txt");
    EXPECT_EQ(layout.substr(0, layout.find('\n') + 1),
              LayoutLine("Robatal_HOUSE1_1", 22, model->GetPosition().x, model->GetPosition().z,
                         model->GetHeading()));
}

TEST_F(EditorAppTest, WithoutSelectionTheKeysAndClicksAreTheApplicationsAndRightClicksInert) {
    Open();
    Press('a');
    EXPECT_TRUE(app_->GetToggles().accessibility);
    app_->GetPopupMenu()->Show();
    EXPECT_EQ(Press('e'), "Edit Mode ON.\n");
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible()) << "switching edit mode on hides the menu";
    Press('a');
    EXPECT_FALSE(app_->GetToggles().accessibility);
    // In edit mode a right click opens no menu and moves no camera; a click on nothing selects
    // nothing.
    app_->SetCameraMode(2);
    EXPECT_EQ(ClickAt(500, 5, 2), "");
    EXPECT_FALSE(app_->GetPopupMenu()->IsVisible());
    EXPECT_EQ(ClickAt(500, 5, 1), "");
    EXPECT_EQ(app_->GetSelection(), nullptr);
    EXPECT_EQ(app_->GetCameraMode(), 2);
    // Out of edit mode clicks are the application's again.
    Press('e');
    ClickAt(500, 5, 2);
    EXPECT_TRUE(app_->GetPopupMenu()->IsVisible());
}

TEST_F(EditorAppTest, ASelectionGoesWithItsObject) {
    Open();
    Press('e');
    LODMesh* car = MakeCar("car", 200, 400);
    const engine::Vec3 at = car->GetCurrentModel()->GetPosition() + kUp;
    LookFrom(at + engine::Vec3(0, 8, -20), at);
    const auto [x, y] = ScreenOf(at);
    EXPECT_EQ(ClickAt(x, y, 1), "Editing LODMesh \"car\".\n");
    ASSERT_EQ(app_->GetSelection(), car);
    car->Release();
    EXPECT_EQ(app_->GetSelection(), nullptr);
    // A is the accessibility toggle again.
    Press('A');
    EXPECT_TRUE(app_->GetToggles().accessibility);
}

// A save whose writes fail (the file size limit) leaves the old layout whole and says so after
// the key's own line; the program goes on.
TEST_F(EditorAppTest, AFailingWriteKeepsTheOldLayout) {
    Open();
    std::ofstream("editor.txt") << kOldLine;
    EXPECT_EXIT(
        {
            ReopenWithFileSizeCapped();
            Key('e');
            Key('e');
            Key('a');
            std::fflush(stdout);
            std::_Exit(app_->GetToggles().accessibility && !app_->IsEditMode() ? 2 : 1);
        },
        ::testing::ExitedWithCode(2),
        ::testing::Matcher<const std::string&>(
            "Edit Mode ON.\nEdit Mode OFF.\n\nError: Cannot write \"editor.txt\": File too "
            "large\n\n"));
    EXPECT_EQ(ReadFile("editor.txt"), kOldLine);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        files += entry.path().filename().string().starts_with("editor.txt");
    EXPECT_EQ(files, 1);
    // Without the limit the layout is written, a line for each object.
    EXPECT_TRUE(app_->SaveLayout("editor.txt"));
    const std::string layout = ReadFile("editor.txt");
    EXPECT_EQ(static_cast<std::size_t>(std::count(layout.begin(), layout.end(), '\n')),
              ObjectNames().size());
}

// How the layout file's name leads to the file that a save writes.
enum class Link {
    kNone,     // editor.txt is the file
    kFolder,   // editor.txt is a folder
    kRelative, // editor.txt -> real/layout.txt
    kAbsolute, // the same by the whole path
    kChain,    // editor.txt -> real/hop.txt -> layout.txt, relative to real
    kLoop,     // the same, and layout.txt -> hop.txt
};
// What lies at the file's place before the save.
enum class Node {
    kFile,           // a regular file, where there is one
    kDevice,         // a character device: the one that takes every write and keeps nothing
    kPipe,           // a FIFO that nobody reads
    kPipeWithReader, // a FIFO that the test holds open for reading during the save
};
enum class Outcome {
    kReplaced,       // a new file holds the layout
    kWrittenInPlace, // the old file holds the layout
    kKept,           // the old file as it was
    kUnflushed,      // the old file holds the layout, but the save failed after cutting it
};
// Who saves, where the test runs as root.
enum class Saver {
    kNobody,        // nobody, whose the folders, files and links are
    kNobodyInGroup, // nobody, a member of kSharedGroup too
    kMember,        // another user, a member of kSharedGroup
    kRoot,
};

constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 65533;
constexpr gid_t kSharedGroup = 100;
constexpr uid_t kMemberUser = 1234;
// An old file of this many lines is longer than the layout, one of a line shorter (the test
// checks both).
constexpr std::size_t kLongOldFile = 300;

struct ProtectionCase {
    const char* what;
    Link link;
    int fileMode;   // of the file before the save; -1 where there is none
    int folderMode; // of the file's folder
    Outcome outcome;
    int modeAfter;      // of the file after the save; -1 where there is none
    const char* reason; // of the line "Cannot write "editor.txt": reason"; null for none
    // A link, by its path in the case's folder, that belongs to linkOwner instead of nobody.
    const char* ownedLink = nullptr;
    uid_t linkOwner = 0;
    Saver saver = Saver::kNobody;
    bool limitSize = false;             // the save's writes capped at kFileSizeCap bytes
    std::size_t oldLines = 1;           // kOldLine as many times in the old file
    Node node = Node::kFile;            // what the file is, where fileMode is not -1
    gid_t fileGroup = kNobody;          // the file's group
    std::vector<int> failingSyncs = {}; // the error numbers of the save's first flushes, in order
    gid_t folderGroup = kNobody;        // the group of the case's folder
    const char* hardLink = nullptr; // a second name of the file, by its path in the case's folder
    int failingAllocate = 0;        // the error number of the save's reservation of room, if any
    bool allocateGrows = false;     // that reservation grows the file halfway before it fails
    int failingChown = 0;           // the error number of the new file's change of group, if any
    // The reason of the warning that the folder was not flushed; null for none.
    const char* unflushedFolder = nullptr;
};

// Whether the case can only be made by root: it has something of a user or group other than
// the test's, or a device.
bool NeedsRoot(const ProtectionCase& c) {
    return c.ownedLink != nullptr || c.saver != Saver::kNobody || c.fileGroup != kNobody ||
           c.folderGroup != kNobody || c.node == Node::kDevice;
}

// In a child process: the standard output goes where the death test reads, and where the test
// runs as root the process becomes the saver, in the saver's groups alone, so that permissions
// bind it. Exit code 4 when it cannot.
void BecomeSaver(Saver saver) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (::getuid() != 0 || saver == Saver::kRoot)
        return;
    const uid_t user = saver == Saver::kMember ? kMemberUser : kNobody;
    std::vector<gid_t> groups;
    if (saver != Saver::kNobody)
        groups.push_back(kSharedGroup);
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user) != 0 ||
        ::setuid(user) != 0)
        std::_Exit(4);
}

// What the save did that it must not, a line each: a new file beside an old one that others
// could open before it takes the old one's permissions, a replacement without the flush of the
// new file and then of its folder, a write in place that flushed anything but the file.
std::string Misdeeds(const ProtectionCase& c, const std::vector<mode_t>& createModes,
                     const std::vector<Flushed>& flushes) {
    std::string misdeeds;
    const mode_t expected = c.fileMode >= 0 && c.node == Node::kFile ? 0600 : 0666;
    for (const mode_t mode : createModes) {
        if (mode != expected) {
            char line[64];
            std::snprintf(line, sizeof line, "a new file made with mode %04o\n", mode);
            misdeeds += line;
        }
    }
    if (c.outcome == Outcome::kReplaced &&
        flushes != std::vector<Flushed>{Flushed::kFile, Flushed::kFolder})
        misdeeds += "the replacement flushed other than the new file and then its folder\n";
    if (c.outcome == Outcome::kWrittenInPlace &&
        (flushes.empty() || std::ranges::count(flushes, Flushed::kFile) != std::ssize(flushes)))
        misdeeds += "the write in place flushed other than the file\n";
    return misdeeds;
}

// Whether every folder from the root down to this one lets other users through.
bool OthersCanReach(const std::filesystem::path& folder) {
    for (std::filesystem::path path = folder;; path = path.parent_path()) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return false;
        if (path == path.parent_path())
            return true;
    }
}

// A folder of mode 0755 that other users can reach, for the saves run as nobody: a new one in
// the given folder, or in /tmp or /var/tmp where that one is private. It goes with everything
// in it.
class ReachableFolder {
public:
    explicit ReachableFolder(const std::filesystem::path& preferred) {
        for (const std::filesystem::path& in :
             {preferred, std::filesystem::path("/tmp"), std::filesystem::path("/var/tmp")}) {
            if (!OthersCanReach(in))
                continue;
            std::string name = (in / "tavril-layout-XXXXXX").string();
            if (::mkdtemp(name.data()) == nullptr)
                continue;
            path_ = name;
            std::filesystem::permissions(path_, static_cast<std::filesystem::perms>(0755));
            return;
        }
    }
    ReachableFolder(const ReachableFolder&) = delete;
    ReachableFolder& operator=(const ReachableFolder&) = delete;
    ~ReachableFolder() {
        if (path_.empty())
            return;
        namespace fs = std::filesystem;
        std::error_code error;
        // A case cut short may have left a folder that takes nothing.
        for (auto it = fs::recursive_directory_iterator(path_, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error) && !it->is_symlink(error))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        fs::remove_all(path_, error);
    }

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Permissions, links, owners and groups of the layout file, what is not a regular file in its
// place, and saves cut short, without room or not flushed. Each case saves editor.txt in a folder
// of its own, with the mask 022, as a user whom the permissions bind: the folders, files and links
// are nobody's and the save runs as nobody where the test runs as root (or as the case's saver). A
// save that writes nothing leaves the old file exactly, and nothing beside it, and prints one
// line.
void EditorAppTest::SaveInEachCase(std::span<const ProtectionCase> cases) {
    namespace fs = std::filesystem;
    Open();
    ASSERT_TRUE(app_->SaveLayout("reference.txt"));
    const std::string layout = ReadFile("reference.txt");
    // What the cases need: a layout longer than a one-line old file and than the cap, and
    // shorter than a long old file.
    ASSERT_GT(layout.size(), kOldLine.size());
    ASSERT_GT(layout.size(), kFileSizeCap);
    ASSERT_LT(layout.size(), kLongOldFile * kOldLine.size());
    fs::permissions(Dir(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const ReachableFolder base(Dir());
    ASSERT_FALSE(base.Path().empty()) << "no folder that other users can reach";
    const bool root = ::getuid() == 0;
    const auto entries = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.insert(entry.path().lexically_relative(folder).string());
        return names;
    };
    const auto statusOf = [](const fs::path& file) {
        struct stat status {};
        ::stat(file.c_str(), &status);
        return status;
    };
    int number = 0;
    for (const ProtectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(root || !NeedsRoot(c)) << "a case that only root can make";
        const fs::path folder = base.Path() / ("case" + std::to_string(++number));
        const fs::path name = folder / "editor.txt";
        const bool linked = c.link != Link::kNone && c.link != Link::kFolder;
        const fs::path file = folder / (linked ? "real/layout.txt" : "editor.txt");
        fs::create_directories(file.parent_path());
        std::string old;
        for (std::size_t line = 0; line < c.oldLines; ++line)
            old += kOldLine;
        if (c.fileMode >= 0) {
            switch (c.node) {
            case Node::kFile:
                std::ofstream(file) << old;
                break;
            case Node::kDevice:
                ASSERT_EQ(::mknod(file.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
                break;
            case Node::kPipe:
            case Node::kPipeWithReader:
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            }
        }
        if (c.hardLink != nullptr)
            fs::create_hard_link(file, folder / c.hardLink);
        fs::path linkText;
        switch (c.link) {
        case Link::kNone:
            break;
        case Link::kFolder:
            fs::create_directory(name);
            break;
        case Link::kRelative:
            linkText = "real/layout.txt";
            break;
        case Link::kAbsolute:
            linkText = file;
            break;
        case Link::kLoop:
            fs::create_symlink("hop.txt", file);
            [[fallthrough]];
        case Link::kChain:
            fs::create_symlink("layout.txt", folder / "real/hop.txt");
            linkText = "real/hop.txt";
            break;
        }
        if (linked)
            fs::create_symlink(linkText, name);
        if (root) {
            ASSERT_EQ(::chown(folder.c_str(), kNobody, c.folderGroup), 0);
            for (const std::string& path : entries(folder))
                ASSERT_EQ(::lchown((folder / path).c_str(), kNobody, kNobody), 0);
            if (c.ownedLink != nullptr) {
                ASSERT_EQ(::lchown((folder / c.ownedLink).c_str(), c.linkOwner, c.linkOwner), 0);
            }
            if (c.fileMode >= 0) {
                ASSERT_EQ(::lchown(file.c_str(), kNobody, c.fileGroup), 0);
            }
        }
        // After the owner: a change of owner clears the set-id bits.
        if (c.fileMode >= 0)
            fs::permissions(file, static_cast<fs::perms>(c.fileMode));
        fs::permissions(file.parent_path(), static_cast<fs::perms>(c.folderMode));
        const std::set<std::string> before = entries(folder);
        const struct stat oldStatus = statusOf(file);

        const bool saved = c.outcome == Outcome::kReplaced || c.outcome == Outcome::kWrittenInPlace;
        const bool holdsLayout = c.outcome != Outcome::kKept;
        std::string line =
            c.reason != nullptr
                ? std::string("\nError: Cannot write \"editor.txt\": ") + c.reason + "\n\n"
                : "";
        if (c.unflushedFolder != nullptr)
            line += std::string("Warning: Cannot flush the folder of \"editor.txt\"!\nReason: ") +
                    c.unflushedFolder + "\n";
        // With the test's reader, opening the pipe for writing would neither fail nor block.
        const int reader = c.node == Node::kPipeWithReader
                               ? ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                               : -1;
        if (c.node == Node::kPipeWithReader) {
            ASSERT_GE(reader, 0);
        }
        EXPECT_EXIT(
            {
                if (c.limitSize)
                    ReopenWithFileSizeCapped();
                BecomeSaver(c.saver);
                ::umask(022);
                if (::chdir(folder.c_str()) != 0)
                    std::_Exit(4);
                FailNextSyncs(c.failingSyncs);
                FailNextAllocate(c.failingAllocate, c.allocateGrows);
                RefuseNextChown(c.failingChown);
                TakeCreateModes();
                TakeFlushes();
                const bool written = app_->SaveLayout("editor.txt");
                std::printf("%s", Misdeeds(c, TakeCreateModes(), TakeFlushes()).c_str());
                std::fflush(stdout);
                std::_Exit(written ? 2 : 3);
            },
            ::testing::ExitedWithCode(saved ? 2 : 3), ::testing::Matcher<const std::string&>(line));
        if (reader >= 0)
            ::close(reader);

        if (linked) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(name))) << "the link stays";
            std::error_code error;
            EXPECT_EQ(fs::read_symlink(name, error), linkText);
        }
        // A file that only its owner may write is read here too.
        const auto textOf = [&](const fs::path& path) {
            fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
            const std::string text = ReadFile(path.string());
            return text == layout ? "the layout" : text == old ? "the old layout" : text;
        };
        if (c.modeAfter < 0) {
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
        } else if (c.node != Node::kFile) {
            EXPECT_EQ(fs::symlink_status(file).type(),
                      c.node == Node::kDevice ? fs::file_type::character : fs::file_type::fifo)
                << "it keeps its place";
            EXPECT_EQ(static_cast<int>(fs::status(file).permissions() & fs::perms::mask),
                      c.modeAfter);
        } else {
            EXPECT_EQ(static_cast<int>(fs::status(file).permissions() & fs::perms::mask),
                      c.modeAfter);
            EXPECT_EQ(textOf(file), holdsLayout ? "the layout" : "the old layout");
        }
        const struct stat after = statusOf(file);
        if (oldStatus.st_ino != 0 && after.st_ino != 0) {
            EXPECT_EQ(after.st_uid, oldStatus.st_uid) << "the owner stays";
            EXPECT_EQ(after.st_gid, oldStatus.st_gid) << "the group stays";
            if (c.outcome == Outcome::kReplaced) {
                EXPECT_NE(after.st_ino, oldStatus.st_ino) << "a new file";
            } else {
                EXPECT_EQ(after.st_ino, oldStatus.st_ino) << "the same file";
            }
        }
        if (c.hardLink != nullptr) {
            EXPECT_EQ(statusOf(folder / c.hardLink).st_ino, after.st_ino) << "one file";
            EXPECT_EQ(textOf(folder / c.hardLink), holdsLayout ? "the layout" : "the old layout");
        }
        // Nothing is left beside.
        std::set<std::string> expected = before;
        if (holdsLayout)
            expected.insert(file.lexically_relative(folder).string());
        EXPECT_EQ(entries(folder), expected);
        fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    }
}

// The cases that any user can make.
TEST_F(EditorAppTest, TheLayoutFileKeepsItsPermissionsAndLinks) {
    const ProtectionCase cases[] = {
        {"a file that may not be written", Link::kNone, 0444, 0755, Outcome::kKept, 0444,
         "Permission denied"},
        {"a file of mode 0600", Link::kNone, 0600, 0755, Outcome::kReplaced, 0600, nullptr},
        {"a file of mode 0640", Link::kNone, 0640, 0755, Outcome::kReplaced, 0640, nullptr},
        {"no file", Link::kNone, -1, 0755, Outcome::kReplaced, 0644, nullptr},
        {"a file with the set-id bits", Link::kNone, 06755, 0755, Outcome::kReplaced, 06755,
         nullptr},
        {"a folder that takes no new file", Link::kNone, 0640, 0555, Outcome::kWrittenInPlace, 0640,
         nullptr},
        {"a folder that takes no new file, a longer old file", Link::kNone, 0640, 0555,
         Outcome::kWrittenInPlace, 0640, nullptr, nullptr, 0, Saver::kNobody, false, kLongOldFile},
        {"a folder that takes no new file and a file that may not be written", Link::kNone, 0444,
         0555, Outcome::kKept, 0444, "Permission denied"},
        {"a folder that takes no new file and no file", Link::kNone, -1, 0555, Outcome::kKept, -1,
         "Permission denied"},
        {"a file that may only be written, in a folder that takes no new file", Link::kNone, 0200,
         0555, Outcome::kKept, 0200, "Permission denied"},
        {"editor.txt a folder", Link::kFolder, -1, 0755, Outcome::kKept, -1, "Is a directory"},
        {"a link", Link::kRelative, 0640, 0755, Outcome::kReplaced, 0640, nullptr},
        {"a link by the whole path", Link::kAbsolute, 0600, 0755, Outcome::kReplaced, 0600,
         nullptr},
        {"links in a row", Link::kChain, 0604, 0755, Outcome::kReplaced, 0604, nullptr},
        {"a dangling link", Link::kRelative, -1, 0755, Outcome::kReplaced, 0644, nullptr},
        {"a link to a file that may not be written", Link::kRelative, 0444, 0755, Outcome::kKept,
         0444, "Permission denied"},
        {"a link into a folder that takes no new file", Link::kRelative, 0640, 0555,
         Outcome::kWrittenInPlace, 0640, nullptr},
        {"a link into a folder that takes no new file, to a file that may not be written",
         Link::kRelative, 0444, 0555, Outcome::kKept, 0444, "Permission denied"},
        {"a dangling link into a folder that takes no new file", Link::kRelative, -1, 0555,
         Outcome::kKept, -1, "Permission denied"},
        {"a link loop", Link::kLoop, -1, 0755, Outcome::kKept, -1,
         "Too many levels of symbolic links"},
        {"writes cut short", Link::kNone, 0640, 0755, Outcome::kKept, 0640, "File too large",
         nullptr, 0, Saver::kNobody, true},
        {"writes cut short in a folder that takes no new file", Link::kNone, 0640, 0555,
         Outcome::kKept, 0640, "File too large", nullptr, 0, Saver::kNobody, true},
        {"writes cut short over a longer old file in a folder that takes no new file", Link::kNone,
         0640, 0555, Outcome::kKept, 0640, "File too large", nullptr, 0, Saver::kNobody, true,
         kLongOldFile},
        {.what = "a pipe with a reader",
         .link = Link::kNone,
         .fileMode = 0666,
         .folderMode = 0755,
         .outcome = Outcome::kKept,
         .modeAfter = 0666,
         .reason = "Not a regular file",
         .node = Node::kPipeWithReader},
        {.what = "a pipe without a reader",
         .link = Link::kNone,
         .fileMode = 0666,
         .folderMode = 0755,
         .outcome = Outcome::kKept,
         .modeAfter = 0666,
         .reason = "Not a regular file",
         .node = Node::kPipe},
        {.what = "the new file's flush failing",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kKept,
         .modeAfter = 0640,
         .reason = "Input/output error",
         .failingSyncs = {EIO}},
        {.what = "the flush failing in a folder that takes no new file",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0555,
         .outcome = Outcome::kKept,
         .modeAfter = 0640,
         .reason = "Input/output error",
         .failingSyncs = {EIO}},
        {.what = "the flush before the cut failing over a longer old file, in a folder that takes "
                 "no new file",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0555,
         .outcome = Outcome::kKept,
         .modeAfter = 0640,
         .reason = "Input/output error",
         .oldLines = kLongOldFile,
         .failingSyncs = {EIO}},
        {.what =
             "the flush failing and the old text not put back, in a folder that takes no new file",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0555,
         .outcome = Outcome::kKept,
         .modeAfter = 0640,
         .reason = "No space left on device; the old text could not be put back: Input/output "
                   "error",
         .failingSyncs = {ENOSPC, EIO}},
        {.what = "the flush after the cut failing, in a folder that takes no new file",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0555,
         .outcome = Outcome::kUnflushed,
         .modeAfter = 0640,
         .reason = "Input/output error; the old text could not be put back: Input/output error",
         .oldLines = kLongOldFile,
         .failingSyncs = {0, EIO}},
        {.what = "the folder's flush failing",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kReplaced,
         .modeAfter = 0640,
         .reason = nullptr,
         .failingSyncs = {0, EIO},
         .unflushedFolder = "Input/output error"},
        {.what = "no file, the folder's flush failing",
         .link = Link::kNone,
         .fileMode = -1,
         .folderMode = 0755,
         .outcome = Outcome::kReplaced,
         .modeAfter = 0644,
         .reason = nullptr,
         .failingSyncs = {0, EIO},
         .unflushedFolder = "Input/output error"},
        {.what = "no room for the write in place, in a folder that takes no new file",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0555,
         .outcome = Outcome::kKept,
         .modeAfter = 0640,
         .reason = "No space left on device",
         .failingAllocate = ENOSPC},
        {.what = "no room for the write in place after the file grew, in a folder that takes no "
                 "new file",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0555,
         .outcome = Outcome::kKept,
         .modeAfter = 0640,
         .reason = "No space left on device",
         .failingAllocate = ENOSPC,
         .allocateGrows = true},
        {.what = "a group that the user namespace does not map",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kWrittenInPlace,
         .modeAfter = 0640,
         .reason = nullptr,
         .failingChown = EINVAL},
        {.what = "a second hard link",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kWrittenInPlace,
         .modeAfter = 0640,
         .reason = nullptr,
         .hardLink = "second.txt"},
        {.what = "a second hard link to a longer old file, in another folder",
         .link = Link::kRelative,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kWrittenInPlace,
         .modeAfter = 0640,
         .reason = nullptr,
         .oldLines = kLongOldFile,
         .hardLink = "second.txt"},
    };
    SaveInEachCase(cases);
}

// The cases that need users and groups other than the test's own, which root alone can make.
TEST_F(EditorAppTest, TheLayoutFileKeepsItsOwnerAndGroup) {
    if (::getuid() != 0)
        GTEST_SKIP() << "Not run, it needs root";
    const ProtectionCase cases[] = {
        {"a link of another user", Link::kRelative, 0640, 0755, Outcome::kKept, 0640,
         "Link \"editor.txt\" belongs to another user", "editor.txt", kOtherUser},
        {"links in a row, the second of another user", Link::kChain, 0640, 0755, Outcome::kKept,
         0640, "Link \"real/hop.txt\" belongs to another user", "real/hop.txt", kOtherUser},
        {"a link of root's", Link::kRelative, 0640, 0755, Outcome::kReplaced, 0640, nullptr,
         "editor.txt", 0},
        {"root saving through nobody's link", Link::kRelative, 0640, 0755, Outcome::kKept, 0640,
         "Link \"editor.txt\" belongs to another user", nullptr, 0, Saver::kRoot},
        {"root replacing nobody's file", Link::kNone, 0640, 0755, Outcome::kReplaced, 0640, nullptr,
         nullptr, 0, Saver::kRoot},
        {.what = "root's writes cut short",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kKept,
         .modeAfter = 0640,
         .reason = "File too large",
         .saver = Saver::kRoot,
         .limitSize = true},
        {.what = "root and a pipe with a reader",
         .link = Link::kNone,
         .fileMode = 0666,
         .folderMode = 0755,
         .outcome = Outcome::kKept,
         .modeAfter = 0666,
         .reason = "Not a regular file",
         .saver = Saver::kRoot,
         .node = Node::kPipeWithReader},
        {.what = "root replacing a file of another group",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kReplaced,
         .modeAfter = 0640,
         .reason = nullptr,
         .saver = Saver::kRoot,
         .fileGroup = kOtherGroup},
        {.what = "root replacing a file with the set-id bits",
         .link = Link::kNone,
         .fileMode = 06755,
         .folderMode = 0755,
         .outcome = Outcome::kReplaced,
         .modeAfter = 06755,
         .reason = nullptr,
         .saver = Saver::kRoot},
        {.what = "root and a second hard link",
         .link = Link::kNone,
         .fileMode = 0640,
         .folderMode = 0755,
         .outcome = Outcome::kWrittenInPlace,
         .modeAfter = 0640,
         .reason = nullptr,
         .saver = Saver::kRoot,
         .hardLink = "second.txt"},
        {.what = "a member of the file's group, in a folder of that group",
         .link = Link::kNone,
         .fileMode = 0664,
         .folderMode = 0775,
         .outcome = Outcome::kWrittenInPlace,
         .modeAfter = 0664,
         .reason = nullptr,
         .saver = Saver::kMember,
         .fileGroup = kSharedGroup,
         .folderGroup = kSharedGroup},
        {.what = "a member of the file's group, a file that the group may only write",
         .link = Link::kNone,
         .fileMode = 0624,
         .folderMode = 0775,
         .outcome = Outcome::kKept,
         .modeAfter = 0624,
         .reason = "Permission denied",
         .saver = Saver::kMember,
         .fileGroup = kSharedGroup,
         .folderGroup = kSharedGroup},
        {.what = "the owner, a member of the file's group",
         .link = Link::kNone,
         .fileMode = 0660,
         .folderMode = 0755,
         .outcome = Outcome::kReplaced,
         .modeAfter = 0660,
         .reason = nullptr,
         .saver = Saver::kNobodyInGroup,
         .fileGroup = kSharedGroup},
        {.what = "the owner, no member of the file's group",
         .link = Link::kNone,
         .fileMode = 0660,
         .folderMode = 0755,
         .outcome = Outcome::kWrittenInPlace,
         .modeAfter = 0660,
         .reason = nullptr,
         .fileGroup = kSharedGroup},
    };
    SaveInEachCase(cases);
}

// A device at the name, which only root can make and only where mknod is allowed.
TEST_F(EditorAppTest, ADeviceAtTheLayoutFilesNameKeepsItsPlace) {
    if (::getuid() != 0)
        GTEST_SKIP() << "Not run, it needs root";
    const std::filesystem::path probe = Dir() / "device";
    if (::mknod(probe.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "Not run, mknod is refused";
    std::filesystem::remove(probe);
    const ProtectionCase cases[] = {
        {.what = "a device",
         .link = Link::kNone,
         .fileMode = 0666,
         .folderMode = 0755,
         .outcome = Outcome::kKept,
         .modeAfter = 0666,
         .reason = "Not a regular file",
         .saver = Saver::kRoot,
         .node = Node::kDevice},
        {.what = "root's link to a device",
         .link = Link::kRelative,
         .fileMode = 0666,
         .folderMode = 0755,
         .outcome = Outcome::kKept,
         .modeAfter = 0666,
         .reason = "Not a regular file",
         .ownedLink = "editor.txt",
         .linkOwner = 0,
         .saver = Saver::kRoot,
         .node = Node::kDevice},
    };
    SaveInEachCase(cases);
}

// Root saves through its own link while nobody, who owns the folder, swaps that link with a link
// of its own to a file that only root may write: a save follows root's link or refuses, never
// nobody's.
TEST_F(EditorAppTest, ALinkSwappedDuringTheSavesIsNeverFollowed) {
    namespace fs = std::filesystem;
    if (::getuid() != 0)
        GTEST_SKIP() << "Not run, it needs root";
    constexpr int kSaves = 750;
    Open();
    fs::permissions(Dir(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const ReachableFolder base(Dir());
    ASSERT_FALSE(base.Path().empty()) << "no folder that other users can reach";
    const fs::path rootOnly = base.Path() / "root-only.txt";
    std::ofstream(rootOnly) << kOldLine;
    fs::permissions(rootOnly, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path folder = base.Path() / "swapped";
    fs::create_directory(folder);
    std::ofstream(folder / "layout.txt") << kOldLine;
    fs::create_symlink("layout.txt", folder / "editor.txt");
    fs::create_symlink(rootOnly, folder / "nobodys.txt");
    ASSERT_EQ(::lchown((folder / "nobodys.txt").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);

    const pid_t test = ::getpid();
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        // It ends with the test, should the test end first (a change of user clears that
        // wish, so it comes after).
        if (::chdir(folder.c_str()) != 0 || ::setgroups(0, nullptr) != 0 ||
            ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != test)
            std::_Exit(4);
        while (::renameat2(AT_FDCWD, "editor.txt", AT_FDCWD, "nobodys.txt", RENAME_EXCHANGE) == 0) {
        }
        std::_Exit(5);
    }
    // The saves start once nobody's link has been seen in root's place.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool swapping = false;
    while (!swapping && std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        swapping = fs::read_symlink(folder / "editor.txt", error) == rootOnly;
    }

    const std::string name = (folder / "editor.txt").string();
    const std::string refusal =
        "\nError: Cannot write \"" + name + "\": Link \"" + name + "\" belongs to another user\n\n";
    int saved = 0;
    int refused = 0;
    std::string printed;
    for (int save = 0; swapping && save < kSaves && ReadFile(rootOnly.string()) == kOldLine;
         ++save) {
        const std::string line = CaptureStdout([&] { saved += app_->SaveLayout(name); });
        refused += line == refusal;
        if (line != refusal)
            printed += line;
    }
    ::kill(swapper, SIGKILL);
    int status = 0;
    ::waitpid(swapper, &status, 0);
    EXPECT_TRUE(swapping) << "nobody's link never took root's place";
    EXPECT_TRUE(WIFSIGNALED(status)) << "the swaps stopped before the saves did";
    EXPECT_TRUE(ReadFile(rootOnly.string()) == kOldLine) << "a save followed nobody's link";
    EXPECT_EQ(printed, "") << "a line other than the refusal of nobody's link";
    EXPECT_EQ(saved + refused, kSaves);
}

// A pipe that another process puts in the file's place after the save's look at the file: just
// before the save opens the file for writing, or just before the new file takes the name. The
// new file is exchanged with what is at the name, and what comes out must be the file looked at,
// else the two are exchanged back: the pipe keeps its place and is never opened for writing (its
// reader would see a writer come and go). Without /proc the save opens the name and refuses
// what it finds there. Where the file system cannot exchange, a plain rename takes the name and
// the pipe goes, unopened.
TEST_F(EditorAppTest, APipePutInTheFilesPlaceDuringTheSaveIsNotWritten) {
    namespace fs = std::filesystem;
    enum class When { kBeforeOpening, kBeforeRename };
    struct Case {
        const char* what;
        When when;
        bool oldFile;        // whether editor.txt is a file before the save
        bool procHidden;     // the save's opens of handles under /proc fail
        bool flagsRefused;   // renameat2 refuses its flags
        const char* line;    // what the save prints
        fs::file_type after; // what is at the name afterwards
        bool opened;         // whether the save opened the pipe
    };
    constexpr const char* kRefused = "\nError: Cannot write \"editor.txt\": Not a regular file\n\n";
    const Case cases[] = {
        {"before the opening", When::kBeforeOpening, true, false, false, kRefused,
         fs::file_type::fifo, false},
        {"before the opening, without /proc", When::kBeforeOpening, true, true, false, kRefused,
         fs::file_type::fifo, true},
        {"before the rename", When::kBeforeRename, true, false, false, kRefused,
         fs::file_type::fifo, false},
        {"before the rename, no old file", When::kBeforeRename, false, false, false,
         "\nError: Cannot write \"editor.txt\": File exists\n\n", fs::file_type::fifo, false},
        {"before the rename, where the file system cannot exchange", When::kBeforeRename, true,
         false, true, "", fs::file_type::regular, false},
        {"before the rename, no old file, where the file system cannot exchange",
         When::kBeforeRename, false, false, true, "", fs::file_type::regular, false},
    };
    Open();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = Dir() / ("case" + std::to_string(++number));
        fs::create_directory(folder);
        if (c.oldFile)
            std::ofstream(folder / "editor.txt") << kOldLine;
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0666), 0);
        const int reader = ::open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        bool changed = false;
        const auto change = [&] { changed = ::rename("pipe", "editor.txt") == 0; };
        if (c.when == When::kBeforeOpening)
            ChangeBeforeNextWriteOpen("editor.txt", change);
        else
            ChangeBeforeNextRename(change);
        HideProcHandles(c.procHidden);
        RefuseRenameFlags(c.flagsRefused);
        const std::string line = CaptureStdout([&] { app_->SaveLayout("editor.txt"); });
        RefuseRenameFlags(false);
        HideProcHandles(false);
        ChangeBeforeNextRename(nullptr);
        ChangeBeforeNextWriteOpen("", nullptr);
        ASSERT_EQ(::chdir(Dir().c_str()), 0);

        EXPECT_TRUE(changed) << "the pipe never took the file's place";
        pollfd poll{reader, POLLIN, 0};
        ASSERT_GE(::poll(&poll, 1, 0), 0);
        EXPECT_EQ((poll.revents & POLLHUP) != 0, c.opened) << "a writer opened the pipe";
        ::close(reader);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(fs::symlink_status(folder / "editor.txt").type(), c.after);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"editor.txt"}) << "nothing is left beside";
    }
}

} // namespace
