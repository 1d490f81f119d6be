// The application's agent list: records in order of arrival, the first of a name found by its
// name, a record taken out wherever it stands, also when names repeat and when the budget of the
// waiting messages takes it.
#include "tests/support/world_stand_in.h"

#include "protocol/com_analyzer.h"
#include "protocol/hosted_agent.h"
#include "protocol/message.h"
#include "protocol/waiting_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The list as a model of it says it must be: the same records in the same order, each name found
// as its first record in that order, and nothing found for a name no record bears.
void ExpectLike(const HostedAgentList& list, const std::vector<HostedAgent*>& model,
                const std::vector<std::string>& names) {
    std::vector<HostedAgent*> walked;
    for (HostedAgent* agent = list.Head(); agent; agent = HostedAgentList::NextOf(agent))
        walked.push_back(agent);
    ASSERT_EQ(walked, model);
    ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
    for (const std::string& name : names) {
        const auto first = std::find_if(model.begin(), model.end(),
                                        [&](const HostedAgent* a) { return a->GetName() == name; });
        ASSERT_EQ(list.Find(name), first == model.end() ? nullptr : *first) << name;
    }
}

// Random appends and removals, from the head, the tail and between, of records of a few names,
// against a model; a record of another list and none at all are refused.
TEST(HostedAgentListTest, FindsTheFirstOfANameAndTakesARecordOutWhereverItStands) {
    const std::vector<std::string> names{"a", "b", "c", "a name longer than a short string"};
    HostedAgentList list;
    HostedAgentList other;
    auto* stranger = new HostedAgent("a", 1, nullptr);
    other.Add(stranger);
    std::vector<HostedAgent*> model;
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        if (model.empty() || random() % 5 < 3) {
            auto* agent = new HostedAgent(names[random() % names.size()], 1, nullptr);
            list.Add(agent);
            model.push_back(agent);
        } else {
            const auto at = static_cast<std::ptrdiff_t>(random() % model.size());
            HostedAgent* agent = model[static_cast<std::size_t>(at)];
            model.erase(model.begin() + at);
            list.Remove(agent);
        }
        list.Remove(stranger);
        list.Remove(nullptr);
        ExpectLike(list, model, names);
    }
    EXPECT_EQ(other.Find("a"), stranger);
    list.Clear();
    ExpectLike(list, {}, names);
    auto* again = new HostedAgent("a", 1, nullptr);
    list.Add(again);
    ExpectLike(list, {again}, names);
}

// A record that the budget takes leaves the list as Remove takes it out, wherever it stands; one
// that gets a host leaves the budget.
TEST(HostedAgentListTest, ARecordThatTheBudgetTakesLeavesTheList) {
    WaitingMessages waiting(1);
    HostedAgentList list;
    std::vector<HostedAgent*> model;
    const std::vector<std::string> names{"kept 0", "waits", "kept 1", "kept 2"};
    for (const std::string& name : names) {
        auto* agent = new HostedAgent(name, 1, nullptr, &waiting);
        list.Add(agent);
        model.push_back(agent);
    }
    list.Wait(*model[1], 4);
    EXPECT_TRUE(model[1]->IsWaiting());
    EXPECT_FALSE(model[0]->IsWaiting()) << "a record waits only when told";
    // One that gets a host waits no longer.
    StandInObject host("Town", 2);
    list.Wait(*model[3], 2);
    model[3]->SetHost(&host);
    EXPECT_FALSE(model[3]->IsWaiting());
    EXPECT_EQ(waiting.GetCount(), 1u);
    // Room asked for the whole budget takes all that waits.
    ComAnalyzer::FrameCounts counts;
    waiting.Trim(counts, waiting.GetBudget());
    model.erase(model.begin() + 1);
    ExpectLike(list, model, names);
    EXPECT_EQ(waiting.GetCount(), 0u);
    list.Remove(model[1]);
    model.erase(model.begin() + 1);
    ExpectLike(list, model, names);
}

} // namespace
