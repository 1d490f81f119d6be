/*
 * These builders write each message as a type byte followed by its fields in order. They narrow
 * int arguments to 8, 16 or 32 bits. TableFixture's SetUp makes the palette from the application's
 * colour lookup, builds a WorldFactory over the shared resources and preloads two textures per
 * car. Step then runs one frame of the world without drawing.
 */
#include "tests/scene3d/table_fixture.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "protocol/action_marker.h"
#include "protocol/palette.h"
#include "protocol/replay_pump.h"
#include "shell/follow_camera.h"

#include <cstdio>

FrameWriter Writer(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// Id and radius are cut to 16 bits, so an id of 70000 is sent as 4464.
Frame Create(int id, const std::string& name, const std::string& type, const std::string& texture,
             int radius) {
    return Writer(MessageType::CREATE)
        .U16(static_cast<std::uint16_t>(id))
        .Text(name)
        .Text(type)
        .Text(texture)
        .U16(static_cast<std::uint16_t>(radius))
        .Finish();
}

Frame Kill(int id) {
    return Writer(MessageType::KILL).U16(static_cast<std::uint16_t>(id)).Finish();
}

Frame Reset() {
    return Writer(MessageType::RESET).Finish();
}

// The angle is sent as one byte, so 256 arrives as 0.
Frame SetPos(int id, int x, int y, int angle) {
    return Writer(MessageType::SETPOS_2D)
        .U16(static_cast<std::uint16_t>(id))
        .U16(static_cast<std::uint16_t>(x))
        .U16(static_cast<std::uint16_t>(y))
        .U8(static_cast<std::uint8_t>(angle))
        .Finish();
}

Frame SetInfo(int id, const std::string& text) {
    return Writer(MessageType::SETINFO).U16(static_cast<std::uint16_t>(id)).Text(text).Finish();
}

// The length counts the command byte as well as the arguments, so three arguments give 4.
Frame Special(int id, int command, const std::vector<std::uint8_t>& arguments) {
    return Writer(MessageType::SPECIAL)
        .U16(static_cast<std::uint16_t>(id))
        .U32(static_cast<std::uint32_t>(arguments.size() + 1))
        .U8(static_cast<std::uint8_t>(command))
        .Bytes(arguments)
        .Finish();
}

Frame Connection(int type, int id1, int id2) {
    return Writer(MessageType::CONNECTION)
        .U8(static_cast<std::uint8_t>(type))
        .U16(static_cast<std::uint16_t>(id1))
        .U16(static_cast<std::uint16_t>(id2))
        .Finish();
}

// The ids are written one after another with no count; the frame's length tells the reader how
// many there are.
Frame Visibility(const std::vector<int>& ids) {
    FrameWriter writer = Writer(MessageType::VISIBILITY);
    for (int id : ids)
        writer.U16(static_cast<std::uint16_t>(id));
    return writer.Finish();
}

Frame AgentInfo(const std::string& name, int type, int parent) {
    return Writer(MessageType::AGENT_INFO)
        .Text(name)
        .U8(static_cast<std::uint8_t>(type))
        .U16(static_cast<std::uint16_t>(parent))
        .U16(0)
        .Finish();
}

Frame Action(const std::string& agent, int parent, int code) {
    return Writer(MessageType::ACTION)
        .Text(agent)
        .U16(static_cast<std::uint16_t>(parent))
        .U8(static_cast<std::uint8_t>(code))
        .Finish();
}

Frame BatchAt(int id, const std::string& text) {
    return Writer(MessageType::SET_BATCH_INFO)
        .U8(1)
        .U16(static_cast<std::uint16_t>(id))
        .Text(text)
        .Finish();
}

Frame BatchAtPoint(int x, int y, const std::string& text) {
    return Writer(MessageType::SET_BATCH_INFO)
        .U8(2)
        .U16(static_cast<std::uint16_t>(x))
        .U16(static_cast<std::uint16_t>(y))
        .Text(text)
        .Finish();
}

// The palette and the factory need the app_ and resources_ that LODFixture::SetUp provides, so the
// base setup runs first.
void TableFixture::SetUp() {
    LODFixture::SetUp();
    CreatePalette([this](int r, int g, int b) { return app_->FindRGB(r, g, b); });
    factory_ = std::make_unique<WorldFactory>(*resources_);
    PreloadCarTextures(2);
}

// factory_ is released first, the reverse of SetUp's order, before the base fixture tears down.
void TableFixture::TearDown() {
    factory_.reset();
    LODFixture::TearDown();
}

// This loads 2 × count × 4 textures. For example, car 1 with i = 2 at level 3 reads key
// TEXTURE_CAR1_KABINA_TEXTURE02_LOD3 and loads it as TEXTURE_CAR_KABINA_TEXTURE02_LOD3. For car 2,
// the key and the name are both TEXTURE_CAR2_SKELET_TEXTURE02_LOD3.
void TableFixture::PreloadCarTextures(int count) {
    char name[64], key[64];
    for (int car = 1; car <= 2; ++car)
        for (int i = 1; i <= count; ++i)
            for (int level = 1; level <= 4; ++level) {
                std::snprintf(key, sizeof key, "TEXTURE_CAR%d_%s_TEXTURE%02d_LOD%d", car,
                              car == 1 ? "KABINA" : "SKELET", i, level);
                // Car 1's materials drop the digit after CAR from their keys' names.
                std::snprintf(name, sizeof name, "TEXTURE_CAR%s_%s_TEXTURE%02d_LOD%d",
                              car == 1 ? "" : "2", car == 1 ? "KABINA" : "SKELET", i, level);
                app_->LoadTexture(name, g_config->Get(key));
            }
}

void TableFixture::Enqueue(const std::vector<Frame>& frames) {
    for (const Frame& frame : frames)
        Table().Enqueue(frame.data(), frame.size());
}

// Replayed records are enqueued before processing, so records due in this frame are handled in the
// same step. Levels of detail are updated after processing, so objects made in this step get a
// level at once.
int TableFixture::Step() {
    const int replayed = PumpReplay(*app_->GetRecorder(), Table());
    Table().ProcessMessages();
    const engine::Vec3 camera = app_->GetFollowCamera()->GetCameraPosition();
    for (WindowedObject* o = app_->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
        o->UpdateLOD(camera);
    app_->GetActionMarkers().TickAll();
    return replayed;
}

// The static_cast assumes every object in the table is an LODMesh; a missing id gives null.
LODMesh* TableFixture::Object(int id) {
    return static_cast<LODMesh*>(Table().GetObject(id));
}

// A linear walk of the object list, comparing by pointer.
bool TableFixture::Listed(const DisplayedObject* object) const {
    for (WindowedObject* o = app_->GetObjects().Head(); o; o = WindowedObjectList::NextOf(o))
        if (o == object)
            return true;
    return false;
}
