// What every overlay window shares: the hit box, the child chain, the owner's visibility, text
// lines, the window lists and the application's notice when a window goes.
#include "tests/overlay/overlay_fixture.h"

#include "overlay/overlay_window.h"
#include "overlay/text_line.h"
#include "overlay/window_owner.h"
#include "overlay/window_ref.h"

#include <vector>

namespace {

// A window that is nothing but the base.
class PlainWindow : public OverlayWindow {
public:
    // The kind is passed only because the base constructor takes one; nothing in these tests reads
    // it back.
    explicit PlainWindow(std::string_view name) : OverlayWindow(name, WindowKind::Text) {}
    using OverlayWindow::SetChildOffset;
    using OverlayWindow::SetSize;
    // Returns a fresh window of the given name: size, position, child and owner are not carried
    // over.
    std::unique_ptr<OverlayWindow> Clone(std::string_view name) const override {
        return std::make_unique<PlainWindow>(name);
    }
    // Drawing is a no-op, since these tests only check geometry, ownership and the window lists.
    void DrawAs(bool) override {}
    void Draw() override {}
};

// An object that is only visible or not, of a kind.
class Owner : public WindowOwner {
public:
    // Every Owner passes the same name and number to WindowOwner, so two Owners differ only by
    // address; WindowListTest relies on this when it tells owners_[0] from owners_[1].
    Owner(int kind, bool visible) : WindowOwner("owner", 1), kind_(kind), visible_(visible) {}
    // The only way to change the visibility after construction, and it only ever turns it off.
    void Hide() override { visible_ = false; }
    bool IsVisible() const override { return visible_; }
    int GetKind() const override { return kind_; }
    // The marker, anchor, leader-line, relay and window-destroying hooks do nothing or return
    // nothing, since only visibility and kind are read here.
    glm::vec3 MarkerOrigin() const override { return {}; }
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3&, float) const override {
        return std::nullopt;
    }
    void CountAgentAction(int, bool) override {}
    void SetRelayFlag(bool) override {}
    std::optional<glm::vec2> WindowAnchorOnScreen() const override { return std::nullopt; }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override { return std::nullopt; }
    void DrawLeaderLine(int) override {}
    void DestroyAgentsWindow() override {}
    void DestroyBatchWindow() override {}
    void RemoveChart(std::string) override {}
    void Release() override {}

private:
    int kind_;
    bool visible_;
};

// OverlayTest supplies Host(), the fonts big_ and small_ and the Size helper used below.
class WindowBaseTest : public OverlayTest {
protected:
    // A window of that size at (x, y).
    static std::unique_ptr<PlainWindow> Box(int x, int y, int width, int height,
                                            const std::string& name = "") {
        auto window = std::make_unique<PlainWindow>(name);
        window->SetSize(width, height);
        window->SetPosition(x, y);
        return window;
    }
};

// The box covers x from 10 to 30 and y from 10 to 15 with both ends counted, so a width of 20
// spans 21 columns: (30, 15) is inside and (31, 15) is not.
TEST_F(WindowBaseTest, ContainsCountsAllFourEdges) {
    const auto window = Box(10, 10, 20, 5);
    // The five true rows are three corners plus an interior point (20, 12); the four false rows
    // each step one past a single edge.
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 10, true},  {30, 15, true},  {20, 12, true}, {30, 10, true}, {10, 15, true},
        {31, 15, false}, {30, 16, false}, {9, 12, false}, {20, 9, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window->Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;

    // With width and height 0 the box still holds exactly its own origin point.
    const auto empty = Box(5, 5, 0, 0);
    EXPECT_TRUE(empty->Contains(5, 5));
    EXPECT_FALSE(empty->Contains(6, 5));
}

TEST_F(WindowBaseTest, OneSetPositionMovesAChainOfChildrenEachBesideItsParent) {
    const auto first = Box(0, 0, 0, 0);
    first->SetChildOffset(3, -1);
    // Not laid out yet (width 0): the child stands at x + the offset.
    const auto middle = Box(0, 0, 20, 5);
    first->SetChild(middle.get());
    // Moving the parent also places its child: x = 100 + width 0 + offset 3 = 103, and y = 50 +
    // offset -1 = 49.
    first->SetPosition(100, 50);
    EXPECT_EQ(std::pair(middle->GetX(), middle->GetY()), std::pair(103, 49));

    const auto last = Box(0, 0, 7, 7);
    middle->SetChild(last.get());
    // Only the width takes part in the child's x; the height of 17 leaves the child's y at 80 - 1.
    first->SetSize(4, 17);
    first->SetPosition(200, 80);
    EXPECT_EQ(std::pair(first->GetX(), first->GetY()), std::pair(200, 80));
    // x = 200 + width 4 + offset 3 = 207; the single SetPosition on the first window reaches both
    // links of the chain.
    EXPECT_EQ(std::pair(middle->GetX(), middle->GetY()), std::pair(200 + 4 + 3, 79));
    // middle never had SetChildOffset called, so last sits directly right of it: 207 + middle's
    // width 20, on the same y of 79.
    EXPECT_EQ(std::pair(last->GetX(), last->GetY()), std::pair(207 + 20, 79));
}

// The fourth column holds the value that GetOwnerKind is expected to return after each attach,
// with 0 when there is no owner.
TEST_F(WindowBaseTest, AttachingTakesTheOwnersVisibilityAndKind) {
    Owner town(DisplayedObject::kTown, true);
    Owner hiddenCar(DisplayedObject::kVehicle, false);
    const struct {
        Owner* owner;
        bool hiddenBefore;
        bool visibleAfter;
        int ownerKind;
    } cases[] = {
        {nullptr, true, false, 0},     // null keeps the flag
        {nullptr, false, true, 0},     //
        {&town, true, true, 5},        // a visible owner shows
        {&hiddenCar, false, false, 3}, // a hidden owner hides
    };
    for (const auto& c : cases) {
        const auto window = Box(0, 0, 1, 1);
        // Every case attaches to the visible town first, so the null rows show that detaching
        // resets the owner and kind to null and 0 but leaves the visibility as it was.
        window->AttachToObject(&town);
        if (c.hiddenBefore)
            window->Hide();
        // A hidden window attached to a visible owner becomes visible, and a visible window
        // attached to a hidden owner is hidden.
        window->AttachToObject(c.owner);
        EXPECT_EQ(window->GetOwner(), c.owner);
        EXPECT_EQ(window->IsVisible(), c.visibleAfter) << c.ownerKind;
        EXPECT_EQ(window->GetOwnerKind(), c.ownerKind);
    }

    // A child takes its parent's owner.
    const auto parent = Box(0, 0, 1, 1);
    parent->AttachToObject(&hiddenCar);
    const auto child = Box(0, 0, 1, 1);
    // Linking copies the parent's owner into the child along with its visibility, so the child of
    // a window on a hidden car is hidden too.
    parent->SetChild(child.get());
    EXPECT_EQ(child->GetOwner(), &hiddenCar);
    EXPECT_FALSE(child->IsVisible());
    // A null child unlinks the chain without touching the former child.
    parent->SetChild(nullptr);
    EXPECT_EQ(parent->GetChild(), nullptr);
}

TEST_F(WindowBaseTest, ATextLineCopyKeepsItsFontColourAndPlace) {
    TextLine line("Depot", 0x123456, big_.get());
    line.SetPosition(7, 9);
    // The copy keeps the text, font, colour and position, and its size is measured again from the
    // font.
    const auto copy = line.Clone();
    EXPECT_EQ(copy->GetText(), "Depot");
    EXPECT_EQ(copy->GetFont(), big_.get());
    EXPECT_EQ(copy->GetColour(), 0x123456);
    EXPECT_EQ(std::pair(copy->GetX(), copy->GetY()), std::pair(7, 9));
    EXPECT_EQ(std::pair(copy->GetWidth(), copy->GetHeight()), Size(*big_, "Depot"));
    // Makes sure the two fonts measure "Depot" differently, so the size checks really do tell
    // which font was used.
    EXPECT_GT(copy->GetWidth(), Size(*small_, "Depot").first);

    // Changing the font on the original measures it again, so its width and height follow small_.
    line.SetFont(small_.get());
    EXPECT_EQ(std::pair(line.GetWidth(), line.GetHeight()), Size(*small_, "Depot"));
}

TEST_F(WindowBaseTest, DeletingAWindowTellsTheApplicationOnce) {
    auto window = Box(0, 0, 1, 1);
    // The address is captured before reset, because get() returns null afterwards.
    const std::vector<const OverlayWindow*> expected{window.get()};
    // Destroying a window reports its address to the host exactly once; forgotten records each
    // report in order.
    window.reset();
    EXPECT_EQ(Host().forgotten, expected);
}

// The list's windows by name and owner index, head first.
struct Entry {
    // Owner is an index into owners_, 0 or 1, so the expected lists can be written as literals.
    std::string name;
    int owner;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of entries.
    bool operator==(const Entry&) const = default;
};

class WindowListTest : public WindowBaseTest {
protected:
    // Windows of those names and owners (0 or 1), each referenced in the list.
    void Fill(const std::vector<Entry>& entries) {
        // windows_ owns each window and list_ only references it; the window is attached before
        // AddWindow so the owner that RemoveWindow matches on is already set.
        for (const Entry& e : entries) {
            windows_.push_back(Box(0, 0, 1, 1, e.name));
            windows_.back()->AttachToObject(owners_[e.owner].get());
            list_.AddWindow(windows_.back().get());
        }
    }
    std::vector<Entry> Entries() {
        std::vector<Entry> entries;
        // Walks from Head through the static NextOf until it reaches null; this walk does not move
        // the list's own cursor.
        for (WindowRef* ref = list_.Head(); ref; ref = WindowRefList::NextOf(ref)) {
            // Any owner other than owners_[0], null included, is reported as 1.
            const int owner = ref->GetWindow()->GetOwner() == owners_[0].get() ? 0 : 1;
            entries.push_back({ref->GetName(), owner});
        }
        return entries;
    }
    // Gives the position in windows_ of the referenced window, or -1 for a null ref or an unknown
    // window, so an empty list reads as -1.
    int IndexOf(const WindowRef* ref) const {
        for (std::size_t i = 0; i < windows_.size(); ++i)
            if (ref && ref->GetWindow() == windows_[i].get())
                return static_cast<int>(i);
        return -1;
    }

    // Both owners share a name, a kind and visibility, so RemoveWindow can only tell them apart by
    // address.
    std::unique_ptr<Owner> owners_[2] = {std::make_unique<Owner>(3, true),
                                         std::make_unique<Owner>(3, true)};
    // Declared before list_, so list_ is destroyed first and never holds references to windows
    // that are already freed.
    std::vector<std::unique_ptr<PlainWindow>> windows_;
    WindowRefList list_;
};

TEST_F(WindowListTest, RemoveWindowTakesTheFirstOfThatNameAndOwner) {
    const struct {
        std::vector<Entry> before;
        Entry remove;
        bool removed;
        std::vector<Entry> after;
        int firstLeft; // index of the window at the head afterwards, -1 for none
        int tail;      // index of the window at the tail afterwards
    } cases[] = {
        {{{"a", 0}}, {"a", 1}, false, {{"a", 0}}, 0, 0},
        {{{"a", 0}, {"a", 0}, {"b", 0}}, {"a", 0}, true, {{"a", 0}, {"b", 0}}, 1, 2},
        {{{"a", 0}, {"b", 0}}, {"b", 0}, true, {{"a", 0}}, 0, 0},
        {{{"a", 0}}, {"a", 0}, true, {}, -1, -1},
        {{{"a", 0}, {"b", 1}, {"a", 1}}, {"a", 1}, true, {{"a", 0}, {"b", 1}}, 0, 1},
        {{{"a", 0}}, {"A", 0}, false, {{"a", 0}}, 0, 0},
    };
    for (const auto& c : cases) {
        // The references are cleared before the windows they point to are freed.
        list_.Clear();
        windows_.clear();
        Fill(c.before);
        const std::string what = c.remove.name + "/" + std::to_string(c.remove.owner);
        EXPECT_EQ(list_.RemoveWindow(c.remove.name, owners_[c.remove.owner].get()), c.removed)
            << what;
        EXPECT_EQ(Entries(), c.after) << what;
        EXPECT_EQ(list_.Count(), static_cast<int>(c.after.size())) << what;
        EXPECT_EQ(IndexOf(list_.Head()), c.firstLeft) << what;
        // Tail() is cast to WindowRef* so that IndexOf can map it back to a window.
        EXPECT_EQ(IndexOf(static_cast<WindowRef*>(list_.Tail())), c.tail) << what;
    }
    // Appending after the tail was removed links after the new tail.
    list_.Clear();
    windows_.clear();
    Fill({{"a", 0}, {"b", 0}});
    list_.RemoveWindow("b", owners_[0].get());
    // If the tail still pointed at the removed "b", "c" would not be reachable from the head and
    // Entries would show only "a".
    Fill({{"c", 0}});
    EXPECT_EQ(Entries(), (std::vector<Entry>{{"a", 0}, {"c", 0}}));
}

TEST_F(WindowListTest, MoveHoveredToFrontMovesTheLastHoveredKeepingCountAndCursor) {
    const struct {
        std::vector<bool> hovered;
        std::vector<int> order; // window indexes, head first
        int tail;
    } cases[] = {
        {{true, true, true}, {2, 0, 1}, 1},
        {{false, false, false}, {0, 1, 2}, 2},
        {{false, true}, {1, 0}, 0},
        {{true, false}, {0, 1}, 1},
        {{true}, {0}, 0},
        {{false, true, false}, {1, 0, 2}, 2},
    };
    for (const auto& c : cases) {
        list_.Clear();
        windows_.clear();
        for (std::size_t i = 0; i < c.hovered.size(); ++i) {
            // Every window gets the same name and owner, so only identity tells them apart;
            // hovering is set after the window has joined the list.
            Fill({{"w", 0}});
            windows_.back()->SetHovered(c.hovered[i]);
        }
        // Holds the list's cursor so that after the move Next() can be checked against the
        // successor of that same ref in the new order.
        WindowRef* cursor = list_.First();
        list_.MoveHoveredToFront();
        std::vector<int> order;
        for (WindowRef* ref = list_.Head(); ref; ref = WindowRefList::NextOf(ref))
            order.push_back(IndexOf(ref));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(IndexOf(static_cast<WindowRef*>(list_.Tail())), c.tail);
        EXPECT_EQ(list_.Count(), static_cast<int>(c.hovered.size()));
        // The walk goes on from where its cursor stood.
        EXPECT_EQ(list_.Next(), WindowRefList::NextOf(cursor));
    }
}

// Remove and Clear drop only references: no window is reported as forgotten, and windows_ can
// still read both names.
TEST_F(WindowListTest, ClearingOrRemovingReferencesLeavesTheWindowsAlive) {
    Fill({{"a", 0}, {"b", 1}});
    list_.Remove(list_.Head());
    list_.Clear();
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_TRUE(Host().forgotten.empty());
    EXPECT_EQ(windows_[0]->GetName(), "a");
    EXPECT_EQ(windows_[1]->GetName(), "b");
}

} // namespace
