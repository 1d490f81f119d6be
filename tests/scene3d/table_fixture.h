#pragma once

// The 3D program's message processing on the generated data set: the test application with a
// world factory of its own and the palette made as the run call makes it, frames handed to the
// object table as the network thread hands them over, and frames of the world (the replay pump,
// the table's processing, the levels of detail, the action markers) without drawing.

#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "scene3d/world_factory.h"
#include "tests/scene3d/lod_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Frame = std::vector<std::uint8_t>;

// The frames of the messages, as simpeer writes them.
Frame Create(int id, const std::string& name, const std::string& type = "CAR",
             const std::string& texture = "TEXTURE_CAR_KABINA_TEXTURE01", int radius = 0);
Frame Kill(int id);
Frame Reset();
Frame SetPos(int id, int x, int y, int angle = 0);
Frame SetInfo(int id, const std::string& text);
Frame Special(int id, int command, const std::vector<std::uint8_t>& arguments);
Frame Connection(int type, int id1, int id2);
Frame Visibility(const std::vector<int>& ids);
Frame AgentInfo(const std::string& name, int type, int parent);
Frame Action(const std::string& agent, int parent, int code);
// SET_BATCH_INFO of TYPE 1 at an object and of TYPE 2 at a map point.
Frame BatchAt(int id, const std::string& text);
Frame BatchAtPoint(int x, int y, const std::string& text);
FrameWriter Writer(MessageType type);

class TableFixture : public LODFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the cabin and frame textures 1 to `count` of both cars at their four levels under
    // the names that CREATE textures take, as the 3D program loads all 25 at start.
    void PreloadCarTextures(int count);
    // Each frame through ObjectTable::Enqueue.
    void Enqueue(const std::vector<Frame>& frames);
    void Enqueue(const Frame& frame) { Enqueue(std::vector<Frame>{frame}); }
    // One frame of the world: due replayed records enqueued, the table's processing, every
    // object's level of detail from the camera, every action marker one frame older. Returns how
    // many replayed records it enqueued.
    int Step();
    ObjectTable& Table() { return app_->GetObjectTable(); }
    // The object of the id, or null.
    LODMesh* Object(int id);
    // Whether the object is in the application's object list.
    bool Listed(const DisplayedObject* object) const;

    std::unique_ptr<WorldFactory> factory_;
};
