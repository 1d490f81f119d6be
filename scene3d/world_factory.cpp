#include "scene3d/world_factory.h"

#include "base/config_number.h"
#include "base/globals.h"
#include "overlay/batch_info_window.h"
#include "overlay/markup_text.h"
#include "overlay/window_fonts.h"
#include "overlay/window_ref.h"
#include "protocol/palette.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"
#include "scene3d/car1_models.h"
#include "scene3d/car2_models.h"
#include "scene3d/city_base_model.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/model_name.h"
#include "shell/app_base.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

WorldFactory* g_worldFactory = nullptr;

namespace {

enum Type { kCar, kBanditCar, kCity };

struct ThresholdKey {
    const char* key;
    RealRange range;
};

consteval ThresholdKey Threshold(const char* key) {
    return {key, RangeOfRealKey(key)};
}

constexpr ThresholdKey kThresholdKeys[3][3] = {
    {Threshold("CAR1_LOD_THRESHOLD1"), Threshold("CAR1_LOD_THRESHOLD2"),
     Threshold("CAR1_LOD_THRESHOLD3")},
    {Threshold("CAR2_LOD_THRESHOLD1"), Threshold("CAR2_LOD_THRESHOLD2"),
     Threshold("CAR2_LOD_THRESHOLD3")},
    {Threshold("CITY_LOD_THRESHOLD1"), Threshold("CITY_LOD_THRESHOLD2"),
     Threshold("CITY_LOD_THRESHOLD3")},
};

// A wire position or radius is this many parts of the terrain depth.
constexpr double kPositionParts = 65536.0;
constexpr double kRadiusParts = 65535.0;

std::string Level(std::string_view text, int level) {
    std::string leveled(text);
    leveled += "_LOD";
    leveled += std::to_string(level);
    return leveled;
}

// A model takes at most the first kModelNameBytes (1,018) bytes of its object's name: with
// "_LOD<level>" and a closing zero, the 1,024 bytes that model names are held to (model_name.h).
// So each of its nodes costs at most about a kilobyte more than its part's own name, however long
// the object's name. The object keeps the whole name for all that is shown; picking and
// removal go by the very node, so two names alike in these bytes still keep their models apart.
std::string ModelName(std::string_view objectName, int level) {
    return Level(objectName.substr(0, kModelNameBytes), level);
}

// Whether the material of each of a car's four levels is cached under "<texture>_LOD<n>". The
// texture comes from the peer, so a name the data set lacks is bad input, not a broken data set:
// the first level without its material is said in a warning line, before anything is loaded for
// the name.
bool HasEveryLevel(std::string_view texture) {
    for (int level = 1; level <= 4; ++level) {
        const std::string material = Level(texture, level);
        if (g_app->FindMaterial(material, false) == nullptr) {
            std::printf("Warning: Cannot find material \"%s\"!\n", material.c_str());
            return false;
        }
    }
    return true;
}

double TerrainDepth() {
    return g_app->GetTerrainSize().z;
}

std::unique_ptr<CameraViewpoint> Viewpoint(engine::Vec3 eye, engine::Vec3 target) {
    return std::make_unique<CameraViewpoint>(eye, target);
}

} // namespace

WorldFactory::WorldFactory(ModelResources& resources) : resources_(resources) {
    g_worldFactory = this;
}

WorldFactory::~WorldFactory() {
    if (g_worldFactory == this)
        g_worldFactory = nullptr;
}

const std::array<double, 3>& WorldFactory::Thresholds(int type) {
    std::optional<std::array<double, 3>>& thresholds = thresholds_[type];
    if (!thresholds) {
        std::array<double, 3> read{};
        for (int i = 0; i < 3; ++i)
            read[i] = ReadConfigReal(kThresholdKeys[type][i].key, kThresholdKeys[type][i].range);
        thresholds = read;
    }
    return *thresholds;
}

DisplayedObject* WorldFactory::MakeObject(const CreateMessage& message) {
    const std::string& name = message.name;
    const std::string& texture = message.texture;
    LODMesh* object = nullptr;
    if (message.type == "CAR") {
        const std::array<double, 3>& t = Thresholds(kCar);
        if (!HasEveryLevel(texture))
            return nullptr;
        auto* model1 = new Car1ModelLOD1(resources_, ModelName(name, 1), Level(texture, 1));
        auto* model2 = new Car1ModelLOD2(resources_, ModelName(name, 2), Level(texture, 2));
        auto* model3 = new Car1ModelLOD3(resources_, ModelName(name, 3), Level(texture, 3));
        auto* model4 = new Car1BBoxModel(ModelName(name, 4), Level(texture, 4));
        object = new LODMesh(name, message.id, model1, t[0], model2, t[1], model3, t[2], model4);
        object->SetViewpoint(0, Viewpoint({4, 4, 8}, {0, 2, -2}));
        object->SetViewpoint(1, Viewpoint({0.2f, 0.85f, -0.2f}, {0.2f, 0.82f, -0.4f}));
        object->SetWindowAnchor({0, 1, 0});
    } else if (message.type == "BANDIT_CAR") {
        const std::array<double, 3>& t = Thresholds(kBanditCar);
        if (!HasEveryLevel(texture))
            return nullptr;
        auto* model1 = new Car2ModelLOD1(resources_, ModelName(name, 1), Level(texture, 1));
        auto* model2 = new Car2ModelLOD2(resources_, ModelName(name, 2), Level(texture, 2));
        auto* model3 = new Car2ModelLOD3(resources_, ModelName(name, 3), Level(texture, 3));
        auto* model4 = new Car2BBoxModel(ModelName(name, 4), Level(texture, 4));
        object = new LODMesh(name, message.id, model1, t[0], model2, t[1], model3, t[2], model4);
        object->SetViewpoint(0, Viewpoint({3, 3, 6}, {0, 1, -2}));
        object->SetViewpoint(1, Viewpoint({1, 1, 2}, {0, 0.5f, -1}));
        object->SetWindowAnchor({0, 0.85f, 0.3f});
    } else if (message.type == "CITY") {
        const std::array<double, 3>& t = Thresholds(kCity);
        auto* base = new CityBaseModel(resources_, ModelName(name, 1), Level(texture, 1));
        object = new LODMesh(name, message.id, base, t[0], nullptr, t[1], nullptr, t[2], nullptr);
        object->SetViewpoint(0, Viewpoint({5, 10, -15}, {0, 0, 0}));
        object->SetWindowAnchor({0, 20, 0});
    } else {
        return nullptr;
    }
    object->SetBatchAnchor({0, 0, 0});
    object->SetRadius(message.radius * TerrainDepth() / kRadiusParts);
    return object;
}

void WorldFactory::OpenFreeBatchWindow(SetBatchInfoMessage& message) {
    const MarkupFonts fonts = WindowFonts();
    if (message.text.empty())
        return;
    const int white = GetPaletteColor(PaletteColor::White);
    auto* window =
        new BatchInfoWindow("", nullptr, fonts.regular, white, g_app->FindRGB(112, 36, 96), white);
    if (!batchDepth_)
        batchDepth_ = TerrainDepth();
    const auto scale = static_cast<float>(*batchDepth_ / kPositionParts);
    const float x = message.x * scale;
    const float z = message.y * scale;
    const auto y = static_cast<float>(g_app->TerrainHeightClamped(x, z));
    window->SetWorldPosition({x, y, z});
    ApplyMarkup(message, *window, fonts);
    g_app->GetBatchWindows().AddWindow(window);
}

double WorldFactory::StateDepth() {
    if (!stateDepth_)
        stateDepth_ = TerrainDepth();
    return *stateDepth_;
}
