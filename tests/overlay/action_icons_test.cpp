// The icons of the action codes as the world state loads them through the drawing services, seen
// in the order in which the stand-in's sprite cache receives them.
#include "tests/overlay/overlay_fixture.h"

#include "protocol/action_icons.h"

#include <string>
#include <vector>

namespace {

// The 19 codes with icons and their key stems, in the table's order.
const std::vector<std::pair<int, std::string>> kCodes = {
    {1, "LOAD"},
    {2, "UNLOAD"},
    {11, "CFP_GOODS"},
    {12, "CFP_TRANS"},
    {21, "TRANS_START"},
    {41, "GOODS_STOLEN"},
    {42, "VEHICLE_DESTROYED"},
    {45, "GOODS_FRAUDED"},
    {51, "STANDIN_CREATED"},
    {52, "STANDIN_KILLED"},
    {53, "STANDIN_MIG_OUT"},
    {54, "STANDIN_MIG_IN"},
    {55, "STANDIN_CLONED"},
    {71, "POLL_START"},
    {72, "POLL_YES"},
    {73, "POLL_NO"},
    {74, "POLL_EXPEL"},
    {81, "STOP"},
    {82, "CONVOY"},
};

class ActionIconsTest : public OverlayTest {
protected:
    void SetUp() override {
        std::string keys;
        for (const auto& [code, stem] : kCodes)
            for (const char* size : {"SMALL", "LARGE"})
                keys += "SPRITE_ACTION_" + stem + "_" + size + "=icon.png\n";
        Configure({}, keys);
    }
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (SpriteEntry* s = Host().sprites.Head(); s; s = SpriteList::NextOf(s))
            names.push_back(s->GetName());
        return names;
    }
};

TEST_F(ActionIconsTest, AllLoadInTheTablesOrderAtTheFirstLookUpWhateverItsCode) {
    ActionIcons icons;
    EXPECT_FALSE(icons.IsLoaded());
    EXPECT_TRUE(Loaded().empty());
    const ActionIcons::Pair none = icons.Find(3);
    EXPECT_EQ(none.large, nullptr);
    EXPECT_EQ(none.small, nullptr);

    // Up to code 45 the large icon comes first, from code 51 on the small one.
    std::vector<std::string> order;
    for (const auto& [code, stem] : kCodes) {
        const std::string key = "SPRITE_ACTION_" + stem;
        if (code <= 45)
            order.insert(order.end(), {key + "_LARGE", key + "_SMALL"});
        else
            order.insert(order.end(), {key + "_SMALL", key + "_LARGE"});
    }
    EXPECT_EQ(Loaded(), order);

    for (const auto& [code, stem] : kCodes) {
        const ActionIcons::Pair pair = icons.Find(static_cast<std::uint8_t>(code));
        EXPECT_EQ(pair.large, Host().sprites.Find("SPRITE_ACTION_" + stem + "_LARGE")) << code;
        EXPECT_EQ(pair.small, Host().sprites.Find("SPRITE_ACTION_" + stem + "_SMALL")) << code;
    }
    for (int code : {0, 4, 10, 13, 46, 50, 56, 70, 75, 80, 83, 255})
        EXPECT_EQ(icons.Find(static_cast<std::uint8_t>(code)).small, nullptr) << code;
    EXPECT_EQ(Loaded().size(), 38u) << "loaded once";
}

} // namespace
