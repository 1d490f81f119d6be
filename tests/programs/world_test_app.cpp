// A 3D application on the shell for the program tests of the message processing: it runs from a
// folder with the generated data set and "tavril3d.cfg", loads the map and the window fonts,
// preloads the car textures as the 3D program does, and processes what its network receives with
// the 3D program's own processing and a world factory of its own. Each frame it selects the agent
// "Trader" wherever an agents window lists it, so that relation lists reach it. When it ends it
// prints the world it leaves: its objects, their charts and relation windows.

#include "base/app_config.h"
#include "base/globals.h"
#include "base/program_start.h"
#include "overlay/agents_window.h"
#include "overlay/horizontal_chart_window.h"
#include "overlay/relation_info_window.h"
#include "overlay/text_line.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/model_resources.h"
#include "scene3d/world_factory.h"
#include "shell/app_base.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// The agent whose relations the tests ask for.
constexpr const char* kSelectedAgent = "Trader";

std::string Hex(int colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", colour & 0xffffff);
    return text;
}

class WorldTestApp : public AppBase {
public:
    explicit WorldTestApp(engine::Environment* registry) : AppBase(registry) {}
    ~WorldTestApp() override { PrintWorld(); }

    void CreateMenus() override {}
    bool LoadResources() override {
        for (const char* key : {"FONT_WINDOW_REGULAR", "FONT_WINDOW_BOLD"})
            LoadFont(key, g_config->Get(key));
        // As the 3D program: car 1's materials drop the digit after CAR from their keys' names.
        char name[64], key[64];
        for (int i = 1; i <= 25; ++i)
            for (int level = 1; level <= 4; ++level) {
                std::snprintf(name, sizeof name, "TEXTURE_CAR_KABINA_TEXTURE%02d_LOD%d", i, level);
                std::snprintf(key, sizeof key, "TEXTURE_CAR1_KABINA_TEXTURE%02d_LOD%d", i, level);
                LoadTexture(name, g_config->Get(key));
            }
        for (int i = 1; i <= 25; ++i)
            for (int level = 1; level <= 4; ++level) {
                std::snprintf(key, sizeof key, "TEXTURE_CAR2_SKELET_TEXTURE%02d_LOD%d", i, level);
                LoadTexture(key, g_config->Get(key));
            }
        std::printf("Resources loaded.\n");
        return true;
    }
    void UpdateFrame() override {
        // The agent list is shared with the network thread, which adds the records it announces.
        std::lock_guard lock(GetObjectTable().GetMutex());
        for (WindowedObject* o = GetObjects().Head(); o; o = WindowedObjectList::NextOf(o)) {
            AgentsWindow* window = o->GetAgentsWindow();
            if (window && o->FindAgent(kSelectedAgent) &&
                !window->IsAgentSelectedByName(kSelectedAgent))
                window->SelectAgentByName(kSelectedAgent, true);
        }
    }
    void DrawOverlay() override {}
    void OnKey(int) override {}
    void OnMouseDown(int, int, int) override {}
    void OnMouseUp(int, int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnMenuCommand(int) override {}

private:
    // "World: <n> objects, <n> charts listed", then a line per chart with its rows and size and
    // a line per relation window with its entries' colours.
    void PrintWorld() {
        std::printf("World: %d objects, %d charts listed\n", GetObjects().Count(),
                    GetChartWindows().Count());
        for (WindowedObject* o = GetObjects().Head(); o; o = WindowedObjectList::NextOf(o)) {
            auto* object = static_cast<LODMesh*>(o);
            for (const char* name : {"Stock", "Debts", "Fresh"}) {
                const auto* chart = static_cast<HorizontalChartWindow*>(object->FindChart(name));
                if (!chart)
                    continue;
                std::string rows;
                for (int i = 0; i < chart->GetRowCount(); ++i)
                    rows += " " + chart->GetRow(i)->GetLabel().GetText() + "=" +
                            std::to_string(chart->GetRow(i)->GetLength());
                std::printf("Chart %s/%s: %d rows, %dx%d,%s\n", object->GetName().c_str(), name,
                            chart->GetRowCount(), chart->CurrentWidth(), chart->CurrentHeight(),
                            rows.c_str());
            }
            const AgentsWindow* agents = object->GetAgentsWindow();
            const OverlayWindow* child = agents ? agents->GetChild() : nullptr;
            if (!child || child->GetKind() != WindowKind::RelationInfo)
                continue;
            const auto* relations = static_cast<const RelationInfoWindow*>(child);
            std::string entries;
            for (int column = 0; column < relations->GetColumnCount(); ++column)
                for (const RelationEntry& entry : *relations->GetEntries(column))
                    entries += " " + entry.GetName() + " " + Hex(entry.GetColour());
            std::printf("Relation %s: %d columns;%s\n", object->GetName().c_str(),
                        relations->GetColumnCount(), entries.c_str());
        }
    }

    // Made with the application, after the resource holder that it is given.
    ModelResources resources_;
    WorldFactory factory_{resources_};
};

} // namespace

int main(int argc, char* argv[]) {
    if (!StartProgram(argc, argv, "tavril3d.cfg"))
        return 0;
    new WorldTestApp(g_environment);
    if (!g_app->LoadMap(g_config->Get("MAP_FILE")))
        return 0;
    g_app->Run();
    return 0;
}
