#pragma once

class MessageRecorder;
class MessageSink;

// The first step of every frame: while a replay runs, enqueues each record whose time has come,
// in fast playback the next records whatever their times but at most
// MessageRecorder::kFastPlaybackRecordsPerFrame of them. Returns how many were enqueued.
int PumpReplay(MessageRecorder& recorder, MessageSink& sink);
