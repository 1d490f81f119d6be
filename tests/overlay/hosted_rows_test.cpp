// The rows of the agents that displayed objects host, and their agents windows, against a plain
// model over random runs: agents taken in, moved, announced, removed, given action icons and
// selected, windows made and destroyed, objects released; one change at a time, each settled at
// once, and frames of changes held back by the agent list and settled together at the end.
#include "base/shorten_text.h"
#include "overlay/agents_window.h"
#include "overlay/text_line.h"
#include "overlay/windowed_object.h"
#include "protocol/action_marker.h"
#include "protocol/hosted_agent.h"
#include "tests/overlay/overlay_fixture.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// A displayed object with nothing but its windows and rows; its release goes as the programs'
// objects' does.
class RowsObject : public WindowedObject {
public:
    RowsObject(int id, int kind)
        : WindowedObject("object " + std::to_string(id), id), kind_(kind) {}

    void Hide() override {}
    bool IsVisible() const override { return true; }
    int GetKind() const override { return kind_; }
    glm::vec3 MarkerOrigin() const override { return {}; }
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3&, float) const override {
        return std::nullopt;
    }
    void Release() override {
        CloseWindows();
        ReleaseAgents();
        g_world->ForgetObject(this);
        delete this;
    }
    std::optional<glm::vec2> WindowAnchorOnScreen() const override { return glm::vec2(50, 50); }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override { return std::nullopt; }
    void DrawLeaderLine(int) override {}

private:
    int kind_;
};

// Two long names that the window shows alike.
const std::vector<std::string> kNames = {"a",
                                         "b",
                                         "c",
                                         "d",
                                         "e",
                                         "f",
                                         "HumRedless",
                                         "a long agent name that is cut 1",
                                         "a long agent name that is cut 2"};
constexpr int kBorder = 2;

// One object as the model says it must be.
struct Model {
    RowsObject* object = nullptr;
    int id = 0;
    // Names and types in row order.
    std::vector<std::pair<std::string, int>> rows;
    bool window = false;
    // The selected row's text and the row that shows it selected.
    std::optional<std::string> selected;
    int selectedRow = -1;
    // The names area's width and height while the window has no row.
    std::pair<int, int> emptyNames{2 * kBorder, 2 * kBorder};
    // Running actions by agent name.
    std::map<std::string, int> actions;
    bool due = false;
};

class HostedRowsTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        for (int slot = 0; slot < 3; ++slot)
            Make(slot, slot + 1);
    }
    void TearDown() override {
        for (Model& model : models_)
            model.object->Release();
    }

    void Make(int slot, int id) {
        static constexpr std::array<int, 3> kinds = {
            DisplayedObject::kTown, DisplayedObject::kVehicle, DisplayedObject::kScenery};
        models_[slot] = Model{};
        models_[slot].id = id;
        models_[slot].object = new RowsObject(id, kinds[slot]);
    }
    std::string Text(const std::string& name) const { return ShortenText(name, 25); }
    std::string Id(const Model& model) const { return " " + std::to_string(model.id); }
    int Find(const Model& model, const std::string& name) const {
        for (std::size_t row = 0; row < model.rows.size(); ++row)
            if (model.rows[row].first == name)
                return static_cast<int>(row);
        return -1;
    }

    // The window's rows made anew, as the rows were settled: the selected text deselected and
    // selected again on its first row, if it has one.
    void Rebuilt(Model& model) {
        if (!model.window || !model.selected)
            return;
        expected_.push_back("AGENT_DESELECT " + *model.selected + Id(model));
        model.selectedRow = -1;
        for (std::size_t row = 0; row < model.rows.size() && model.selectedRow < 0; ++row)
            if (Text(model.rows[row].first) == *model.selected)
                model.selectedRow = static_cast<int>(row);
        if (model.selectedRow < 0)
            model.selected.reset();
        else
            expected_.push_back("AGENT_SELECT " + *model.selected + Id(model));
    }
    // A record has left the model's rows: at once or at the end of the frame, the window's rows
    // are made anew.
    void Dropped(Model& model, int row) {
        const std::string name = model.rows[static_cast<std::size_t>(row)].first;
        model.rows.erase(model.rows.begin() + row);
        model.actions.erase(name);
        if (model.window && model.rows.empty())
            model.emptyNames = {2 * kBorder + Size(*small_, Text(name)).first,
                                2 * kBorder + Size(*small_, Text(name)).second};
        if (!holding_) {
            Rebuilt(model);
        } else if (!model.due) {
            model.due = true;
            if (std::find(dueOrder_.begin(), dueOrder_.end(), &model) == dueOrder_.end())
                dueOrder_.push_back(&model);
        }
    }
    void Settle(Model& model) {
        if (model.due)
            Rebuilt(model);
        model.due = false;
    }
    void Deselect(Model& model) {
        if (model.window && model.selected)
            expected_.push_back("AGENT_DESELECT " + *model.selected + Id(model));
        model.selected.reset();
        model.selectedRow = -1;
    }

    // The agent taken into the object's last row, its older record gone wherever it was.
    void TakeIn(Model& model, const std::string& name, int type) {
        for (Model& other : models_)
            if (const int row = Find(other, name); row >= 0)
                Dropped(other, row);
        announced_.erase(name);
        model.object->AddAgent(new HostedAgent(name, type, model.object));
        model.rows.push_back({name, type});
    }
    void Remove(Model& model, const std::string& name) {
        model.object->RemoveAgent(name);
        if (const int row = Find(model, name); row >= 0)
            Dropped(model, row);
    }
    // A record as the object table makes it for a name it does not know.
    void Announce(const std::string& name, Model* host) {
        HostedAgentList& agents = Host().agents;
        if (agents.Find(name))
            return;
        agents.Add(new HostedAgent(name, 1, host ? host->object : nullptr));
        announced_[name] = host;
    }
    void Mark(Model& model, const std::string& name) {
        if (HostedAgent* agent = model.object->FindAgent(name)) {
            new ActionMarker(nullptr, nullptr, model.object, agent);
            ++model.actions[name];
        }
    }
    void OpenWindow(Model& model) {
        Settle(model);
        Deselect(model);
        model.object->CreateAgentsWindow(small_.get(), 1, 2, 3);
        model.window = true;
        model.emptyNames = {2 * kBorder, 2 * kBorder};
    }
    void CloseWindow(Model& model) {
        Deselect(model);
        model.object->DestroyAgentsWindow();
        model.window = false;
    }
    void Select(Model& model, int row) {
        if (!model.window || row >= static_cast<int>(model.rows.size()) || row == model.selectedRow)
            return;
        Deselect(model);
        model.object->GetAgentsWindow()->SelectAgent(row, true);
        model.selected = Text(model.rows[static_cast<std::size_t>(row)].first);
        model.selectedRow = row;
        expected_.push_back("AGENT_SELECT " + *model.selected + Id(model));
    }
    void Release(int slot, int newId) {
        Model& model = models_[slot];
        Deselect(model);
        for (auto& [name, host] : announced_)
            if (host == &model)
                host = nullptr;
        std::erase(dueOrder_, &model);
        model.object->Release();
        Make(slot, newId);
    }
    void Hold() {
        Host().agents.HoldRowChanges();
        holding_ = true;
    }
    void Let() {
        holding_ = false;
        for (Model* model : std::exchange(dueOrder_, {}))
            Settle(*model);
        Host().agents.SettleRowChanges();
    }

    void ExpectLikeTheModel() {
        const HostedAgentList& agents = Host().agents;
        int records = static_cast<int>(announced_.size());
        for (const Model& model : models_) {
            SCOPED_TRACE(model.object->GetName());
            const WindowedObject& object = *model.object;
            records += static_cast<int>(model.rows.size());
            ASSERT_EQ(object.GetAgentCount(), static_cast<int>(model.rows.size()));
            bool dot = false;
            for (std::size_t row = 0; row < model.rows.size(); ++row) {
                const HostedAgent* agent = object.GetAgent(static_cast<int>(row));
                ASSERT_NE(agent, nullptr) << row;
                ASSERT_EQ(agent->GetName(), model.rows[row].first) << row;
                ASSERT_EQ(agent->GetType(), model.rows[row].second) << row;
                ASSERT_EQ(agent->GetIndex(), static_cast<int>(row));
                ASSERT_EQ(agent->GetHost(), &object);
                ASSERT_EQ(agents.Find(agent->GetName()), agent);
                dot = dot || model.rows[row].second != 2;
            }
            ASSERT_EQ(object.GetDot1Flag(), dot);
            for (const std::string& name : kNames) {
                const int row = Find(model, name);
                ASSERT_EQ(object.FindAgent(name), row < 0 ? nullptr : object.GetAgent(row)) << name;
            }
            const AgentsWindow* window = object.GetAgentsWindow();
            ASSERT_EQ(window != nullptr, model.window);
            if (!window)
                continue;
            ASSERT_EQ(window->GetAgentCount(), static_cast<int>(model.rows.size()));
            int width = 2 * kBorder;
            int height = 2 * kBorder;
            for (std::size_t row = 0; row < model.rows.size(); ++row) {
                const int r = static_cast<int>(row);
                const std::string& name = model.rows[row].first;
                const TextLine& line = *window->GetAgentLine(r);
                ASSERT_EQ(line.GetText(), Text(name)) << row;
                ASSERT_EQ(line.GetY(), height - kBorder) << row;
                width = std::max(width, 2 * kBorder + line.GetWidth());
                height += line.GetHeight();
                const auto actions = model.actions.find(name);
                ASSERT_EQ(window->GetActionCount(r),
                          actions == model.actions.end() ? 0 : actions->second)
                    << name;
                ASSERT_EQ(window->IsAgentSelected(r), r == model.selectedRow) << row;
            }
            if (model.rows.empty())
                std::tie(width, height) = model.emptyNames;
            // The icon row is 8 + 4 high; the info area 2 × border; the names area.
            ASSERT_EQ(window->GetHeight(true), 12 + 2 * kBorder + 1 + height + 1);
            ASSERT_EQ(window->GetWidth(true),
                      std::max({2 + 10 * static_cast<int>(model.rows.size()), 2 * kBorder, width}));
        }
        for (const auto& [name, host] : announced_) {
            ASSERT_NE(agents.Find(name), nullptr) << name;
            ASSERT_EQ(agents.Find(name)->GetHost(), host ? host->object : nullptr) << name;
        }
        ASSERT_EQ(agents.Count(), records);
        ASSERT_EQ(Host().TakeTraffic(), std::exchange(expected_, {}));
    }

    std::array<Model, 3> models_;
    // Records that the table made, not in any rows, and their hosts.
    std::map<std::string, Model*> announced_;
    std::vector<std::string> expected_;
    bool holding_ = false;
    std::vector<Model*> dueOrder_;
};

TEST_F(HostedRowsTest, RowsAndWindowsFollowTheModelAtOnceAndFrameByFrame) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t n) { return static_cast<int>(random() % n); };
        int nextId = 4;
        for (int step = 0; step < 1000; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            const bool frame = pick(3) == 0;
            if (frame)
                Hold();
            const int changes = frame ? 1 + pick(8) : 1;
            for (int change = 0; change < changes; ++change) {
                Model& model = models_[static_cast<std::size_t>(pick(3))];
                const std::string& name = kNames[static_cast<std::size_t>(pick(kNames.size()))];
                switch (pick(frame ? 9 : 12)) {
                case 0:
                case 1:
                case 2:
                    TakeIn(model, name, 1 + pick(3));
                    break;
                case 3:
                case 4:
                    Remove(model, name);
                    break;
                case 5:
                    Announce(name, pick(2) ? &model : nullptr);
                    break;
                case 6:
                    Mark(model, name);
                    break;
                case 7:
                    OpenWindow(model);
                    break;
                case 8:
                    if (pick(3) == 0)
                        CloseWindow(model);
                    break;
                case 9:
                case 10:
                    Select(model, pick(4));
                    break;
                default:
                    if (pick(4) == 0)
                        Release(pick(3), nextId++);
                    break;
                }
            }
            if (frame)
                Let();
            ExpectLikeTheModel();
        }
    }
}

// Without agents the object's new window is as wide and high as a window that never had a row;
// with border 0 its icon row is the widest part.
TEST_F(OverlayTest, AnObjectWithoutAgentsMakesAnAgentsWindowOfTheEmptySize) {
    Configure({.border = 0});
    const AgentsWindow empty("empty", nullptr, small_.get(), 1, 2, 3);
    RowsObject* object = new RowsObject(1, DisplayedObject::kVehicle);
    const AgentsWindow* window = object->CreateAgentsWindow(small_.get(), 1, 2, 3);
    for (bool expanded : {false, true}) {
        EXPECT_EQ(window->GetWidth(expanded), empty.GetWidth(expanded)) << expanded;
        EXPECT_EQ(window->GetHeight(expanded), empty.GetHeight(expanded)) << expanded;
    }
    object->Release();
}

} // namespace
