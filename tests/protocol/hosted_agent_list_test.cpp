// The application's agent list: records in order of arrival, the first of a name found by its
// name and the others of the name after it, a record taken out wherever it stands, also when
// names repeat and when the budget of the waiting messages takes it, and the records of a host
// left without it, waiting in the order in which they took it.
#include "tests/support/world_stand_in.h"

#include "protocol/com_analyzer.h"
#include "protocol/hosted_agent.h"
#include "protocol/message.h"
#include "protocol/waiting_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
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

// Random appends, removals, changes of host and releases of hosts, with every record in the
// budget, against a model: each name's records are found in list order one after the other,
// each record has its host, and a released host's records wait in the order in which they took
// it, which the budget shows as it takes the oldest one at a time.
TEST(HostedAgentListTest, TheRecordsOfANameFollowInOrderAndAReleasedHostsWaitInOrder) {
    struct Record {
        HostedAgent* agent;
        std::string name;
        int host;
    };
    const std::vector<std::string> names{"a", "b", "c", "d"};
    constexpr int kHosts = 3;
    WaitingMessages waiting(1);
    HostedAgentList list;
    std::vector<std::unique_ptr<StandInObject>> hosts;
    for (int h = 0; h < kHosts; ++h)
        hosts.push_back(std::make_unique<StandInObject>("host", 10 + h));
    const auto hostOf = [&](int h) -> DisplayedObject* { return h < 0 ? nullptr : hosts[h].get(); };
    // In list order; each host's records in the order in which they took it; what waits, oldest
    // first.
    std::vector<Record> model;
    std::vector<std::vector<HostedAgent*>> taken(kHosts);
    std::vector<HostedAgent*> waits;
    const auto take = [&](HostedAgent* agent, int h) {
        for (auto& records : taken)
            std::erase(records, agent);
        if (h >= 0) {
            taken[h].push_back(agent);
            std::erase(waits, agent);
        }
    };
    const auto forget = [&](HostedAgent* agent) {
        for (auto& records : taken)
            std::erase(records, agent);
        std::erase(waits, agent);
        std::erase_if(model, [agent](const Record& r) { return r.agent == agent; });
    };
    std::mt19937 random(11);
    ComAnalyzer::FrameCounts counts;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const int op = static_cast<int>(random() % 10);
        const int h = static_cast<int>(random() % (kHosts + 1)) - 1;
        if (model.empty() || op < 4) {
            auto* agent = new HostedAgent(names[random() % names.size()], 1, hostOf(h), &waiting);
            list.Add(agent);
            model.push_back({agent, agent->GetName(), h});
            take(agent, h);
        } else if (op < 6) {
            // A record keeps its place among its host's when it gets the host it has.
            Record& record = model[random() % model.size()];
            record.agent->SetHost(hostOf(h));
            if (record.host != h)
                take(record.agent, h);
            record.host = h;
        } else if (op < 7) {
            const Record record = model[random() % model.size()];
            forget(record.agent);
            list.Remove(record.agent);
        } else if (op < 9 && h >= 0) {
            list.ForgetHost(hostOf(h));
            for (HostedAgent* agent : std::exchange(taken[h], {})) {
                waits.push_back(agent);
                std::find_if(model.begin(), model.end(), [agent](const Record& r) {
                    return r.agent == agent;
                })->host = -1;
            }
        } else if (!waits.empty()) {
            // Room for one byte more than is left takes exactly the oldest.
            const HostedAgent* oldest = waits.front();
            forget(waits.front());
            waiting.Trim(counts, waiting.GetBudget() - waiting.GetBytes() + 1);
            ASSERT_EQ(std::find(waits.begin(), waits.end(), oldest), waits.end());
        }
        ASSERT_EQ(waiting.GetCount(), waits.size());
        std::vector<HostedAgent*> walked;
        for (HostedAgent* agent = list.Head(); agent; agent = HostedAgentList::NextOf(agent))
            walked.push_back(agent);
        std::vector<HostedAgent*> expected;
        for (const Record& record : model) {
            expected.push_back(record.agent);
            ASSERT_EQ(record.agent->GetHost(), hostOf(record.host)) << record.name;
            ASSERT_EQ(record.agent->IsWaiting(),
                      std::find(waits.begin(), waits.end(), record.agent) != waits.end());
        }
        ASSERT_EQ(walked, expected);
        for (const std::string& name : names) {
            std::vector<const HostedAgent*> byName;
            for (const HostedAgent* agent = list.Find(name); agent;
                 agent = HostedAgentList::NextOfName(*agent))
                byName.push_back(agent);
            std::vector<const HostedAgent*> ofName;
            for (const Record& record : model)
                if (record.name == name)
                    ofName.push_back(record.agent);
            ASSERT_EQ(byName, ofName) << name;
        }
    }
    list.Clear();
    EXPECT_EQ(list.Find("a"), nullptr);
}

} // namespace
