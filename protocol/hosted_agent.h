#pragma once

#include "base/named_list.h"
#include "base/ptr_array.h"

#include <string_view>

class DisplayedObject;

// The viewer's record of one software agent of the simulation: its name, its type and the
// displayed object that hosts it, with its row in that object's agents window. The
// application's agent list owns every record; displayed objects only refer to theirs.
class HostedAgent : public NamedItem {
public:
    // Row index -1 until the host numbers the agent.
    HostedAgent(std::string_view name, int type, DisplayedObject* host);
    // Takes the agent's action markers with it, so that no marker outlives its agent.
    ~HostedAgent() override;

    int GetType() const { return type_; }
    DisplayedObject* GetHost() const { return host_; }
    int GetIndex() const { return index_; }
    void SetHost(DisplayedObject* host) { host_ = host; }
    void SetIndex(int index) { index_ = index; }

private:
    int type_;
    DisplayedObject* host_;
    int index_ = -1;
};

class HostedAgentList : public NamedListOf<HostedAgent> {
public:
    // Clears the host of every record that names this object, so that no record keeps pointing
    // at an object that is being released.
    void ForgetHost(const DisplayedObject* host);
};

// A displayed object's agents in row order; it refers to them without owning them.
class HostedAgentArray : public NamedArrayOf<HostedAgent> {
public:
    // The row of that very record, or -1.
    int IndexOf(const HostedAgent* agent) const;
    // Takes that very record out (not deleted), moving the later rows up; false when it is not
    // here.
    bool Remove(const HostedAgent* agent);
};
