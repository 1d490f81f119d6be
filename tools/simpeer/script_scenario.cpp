/*
 * Turns the script text format and raw hex arguments into timed frames. ParseScript feeds each
 * line to ScriptReader, which skips blank and # lines and handles sleep, hex and expect itself.
 * Any other line is split into KEY=VALUE fields by LineReader, checked and consumed through
 * RecordFields, and built with the record builders. Records gather in an open frame until a line
 * without a leading + closes it; RESET and VISIBILITY lines become whole frames at once. Each
 * field must be consumed, and parse errors get the line number prefixed.
 */
#include "tools/simpeer/hex.h"
#include "tools/simpeer/message_type.h"
#include "tools/simpeer/records.h"
#include "tools/simpeer/scenario.h"

#include <algorithm>
#include <cctype>
#include <variant>

namespace simpeer {

namespace {

using Item = std::variant<std::uint64_t, std::string>;
using Items = std::vector<Item>;

// used marks a field already taken, so a repeated key is matched in line order and leftovers can
// be detected.
struct Field {
    std::string key;
    Items items;
    bool used = false;
};

// Every parse error goes through here; ParseScript adds the line number.
[[noreturn]] void Fail(const std::string& message) {
    throw ScriptError(message);
}

// Reads KEY=ITEM,ITEM,... pairs; an item is a number (decimal or 0x hex) or a quoted text with
// the escapes \" \\ \n \t \xHH.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // A key is letters, digits and underscores followed directly by '='. For example, ID=3
    // ARGS=1,2 gives the fields ID{3} and ARGS{1,2}.
    std::vector<Field> Fields() {
        std::vector<Field> fields;
        SkipBlanks();
        while (pos_ < text_.size()) {
            Field field;
            while (pos_ < text_.size() && (std::isalnum(Byte()) || text_[pos_] == '_')) {
                field.key += text_[pos_++];
            }
            if (field.key.empty() || pos_ >= text_.size() || text_[pos_] != '=') {
                Fail("expected KEY=VALUE");
            }
            ++pos_;
            // A blank or end of line right after '=' leaves the field with no items, which
            // optional lists read as empty.
            if (pos_ < text_.size() && !IsBlank(text_[pos_])) {
                field.items.push_back(ReadItem());
                while (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    field.items.push_back(ReadItem());
                }
            }
            // Rejects trailing junk such as X=1; or NAME="a"b.
            if (pos_ < text_.size() && !IsBlank(text_[pos_])) {
                Fail("unexpected character after the value of " + field.key);
            }
            fields.push_back(std::move(field));
            SkipBlanks();
        }
        return fields;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
    // The cast to unsigned char gives std::isalnum a valid argument for bytes above 127.
    unsigned char Byte() const { return static_cast<unsigned char>(text_[pos_]); }
    void SkipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) {
            ++pos_;
        }
    }

    Item ReadItem() {
        if (pos_ < text_.size() && text_[pos_] == '"') {
            return ReadText();
        }
        std::string digits;
        // Letters are collected as well, so a token like 12ab is read whole and reported as it
        // stands.
        while (pos_ < text_.size() && std::isalnum(Byte())) {
            digits += text_[pos_++];
        }
        // Only a lower-case 0x prefix means hex. 0X10 and a bare 0x fail the digit check below.
        const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x');
        const std::string body = hex ? digits.substr(2) : digits;
        // At most 16 digits: any 16 hex digits fit 64 bits, and 16 decimal digits stay below 2^64,
        // so stoull cannot overflow. An empty body comes from input like 1, with nothing after the
        // comma.
        if (body.empty() || body.size() > 16 ||
            body.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                std::string::npos) {
            Fail("expected a number or a quoted text, found \"" + digits + "\"");
        }
        return static_cast<std::uint64_t>(std::stoull(body, nullptr, hex ? 16 : 10));
    }

    std::string ReadText() {
        std::string text;
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c != '\\') {
                text += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                break;
            }
            char escape = text_[pos_++];
            if (escape == 'n') {
                text += '\n';
            } else if (escape == 't') {
                text += '\t';
            } else if (escape == 'x') {
                auto byte =
                    pos_ + 2 <= text_.size() ? ParseHex(text_.substr(pos_, 2)) : std::nullopt;
                // Fewer than two characters left also fails. A zero byte is refused because record
                // texts must hold no zero byte.
                if (!byte || byte->size() != 1 || (*byte)[0] == 0) {
                    Fail("\\x needs two hex digits of a byte other than 0");
                }
                text += static_cast<char>((*byte)[0]);
                pos_ += 2;
            } else {
                text += escape;
            }
        }
        if (pos_ >= text_.size()) {
            Fail("a quoted text is not closed");
        }
        ++pos_;
        return text;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The fields of one record line, each taken once; any field left over is an error.
class RecordFields {
public:
    // Each getter takes the first unused field of its key. A repeated key is therefore accepted
    // only by code that asks for it again or takes the rest.
    explicit RecordFields(std::vector<Field> fields) : fields_(std::move(fields)) {}

    // max bounds the value, so U16 and U8 narrow it without loss.
    std::uint64_t Number(const std::string& key, std::uint64_t max) {
        return AsNumber(Single(key), key, max);
    }
    std::uint16_t U16(const std::string& key) {
        return static_cast<std::uint16_t>(Number(key, 0xFFFF));
    }
    std::uint8_t U8(const std::string& key) { return static_cast<std::uint8_t>(Number(key, 0xFF)); }
    std::string Text(const std::string& key) { return AsText(Single(key), key); }
    // The items of an optional key; empty when the key is absent.
    Items List(const std::string& key) {
        Field* field = Find(key);
        return field ? field->items : Items{};
    }
    bool Has(const std::string& key) { return Find(key) != nullptr; }
    // The fields not taken yet, in line order (for keys that repeat).
    std::vector<Field*> Rest() {
        std::vector<Field*> rest;
        for (Field& field : fields_) {
            if (!field.used) {
                field.used = true;
                rest.push_back(&field);
            }
        }
        return rest;
    }
    // Fails on any field nobody asked for, whether an unknown key or a second copy of a single
    // key.
    void CheckAllUsed() const {
        for (const Field& field : fields_) {
            if (!field.used) {
                Fail("unknown or repeated key " + field.key);
            }
        }
    }

    // Static so that list helpers can check items that do not belong to one field.
    static std::uint64_t AsNumber(const Item& item, const std::string& key, std::uint64_t max) {
        const auto* number = std::get_if<std::uint64_t>(&item);
        if (number == nullptr || *number > max) {
            Fail(key + " needs a number from 0 to " + std::to_string(max));
        }
        return *number;
    }
    static std::string AsText(const Item& item, const std::string& key) {
        const auto* text = std::get_if<std::string>(&item);
        if (text == nullptr) {
            Fail(key + " needs a quoted text");
        }
        return *text;
    }

private:
    Field* Find(const std::string& key) {
        for (Field& field : fields_) {
            if (field.key == key && !field.used) {
                field.used = true;
                return &field;
            }
        }
        return nullptr;
    }
    // Needs exactly one item: ID= and ID=1,2 both fail.
    const Item& Single(const std::string& key) {
        Field* field = Find(key);
        if (field == nullptr || field->items.size() != 1) {
            Fail("needs " + key + "=<one value>");
        }
        return field->items.front();
    }

    std::vector<Field> fields_;
};

Bytes ByteList(const Items& items, const std::string& key) {
    Bytes bytes;
    for (const Item& item : items) {
        bytes.push_back(static_cast<std::uint8_t>(RecordFields::AsNumber(item, key, 0xFF)));
    }
    return bytes;
}

std::vector<std::string> TextList(const Items& items, const std::string& key) {
    std::vector<std::string> texts;
    for (const Item& item : items) {
        texts.push_back(RecordFields::AsText(item, key));
    }
    return texts;
}

// Takes all remaining fields in line order, one bar each. For example, SQUARES="row","a",3,"b",4
// gives the label row and the squares (a,3) and (b,4): a label plus pairs, hence an odd item
// count.
std::vector<ChartBar> ChartBars(RecordFields& fields) {
    std::vector<ChartBar> bars;
    for (Field* field : fields.Rest()) {
        const Items& items = field->items;
        if (field->key == "BAR" && items.size() == 3) {
            bars.push_back(ChartBar::Bar(
                RecordFields::AsText(items[0], "BAR"),
                static_cast<std::uint8_t>(RecordFields::AsNumber(items[1], "BAR", 0xFF)),
                static_cast<std::uint8_t>(RecordFields::AsNumber(items[2], "BAR", 0xFF))));
        } else if (field->key == "SQUARES" && items.size() % 2 == 1) {
            std::vector<ChartSquare> squares;
            for (std::size_t i = 1; i < items.size(); i += 2) {
                squares.push_back({RecordFields::AsText(items[i], "SQUARES"),
                                   static_cast<std::uint8_t>(
                                       RecordFields::AsNumber(items[i + 1], "SQUARES", 0xFF))});
            }
            bars.push_back(
                ChartBar::Squares(RecordFields::AsText(items[0], "SQUARES"), std::move(squares)));
        } else if (field->key == "KIND" && items.size() == 1) {
            auto kind = static_cast<std::uint8_t>(RecordFields::AsNumber(items[0], "KIND", 0xFF));
            // Kinds 1 and 2 carry data, so they must be written as BAR or SQUARES.
            if (kind == 1 || kind == 2) {
                Fail("KIND is for bar kinds other than 1 (BAR) and 2 (SQUARES)");
            }
            bars.push_back(ChartBar::OtherKind(kind));
        } else {
            Fail("a chart takes BAR=label,colour,value, SQUARES=label,name,colour,... and KIND=n");
        }
    }
    return bars;
}

// Each ITEM joins the latest GROUP; an ITEM before any GROUP fails.
std::vector<RelationGroup> RelationGroups(RecordFields& fields) {
    std::vector<RelationGroup> groups;
    for (Field* field : fields.Rest()) {
        const Items& items = field->items;
        if (field->key == "GROUP" && items.size() == 1) {
            groups.push_back({RecordFields::AsText(items[0], "GROUP"), {}});
        } else if (field->key == "ITEM" && items.size() == 4 && !groups.empty()) {
            groups.back().items.push_back(
                {RecordFields::AsText(items[0], "ITEM"),
                 static_cast<std::uint16_t>(RecordFields::AsNumber(items[1], "ITEM", 0xFFFF)),
                 RecordFields::AsText(items[2], "ITEM"),
                 static_cast<std::uint8_t>(RecordFields::AsNumber(items[3], "ITEM", 0xFF))});
        } else {
            Fail("relations take GROUP=name, each followed by its ITEM=name,id,text,level");
        }
    }
    return groups;
}

Record ParseRecord(MessageType type, RecordFields& f) {
    switch (type) {
    case CREATE:
        return CreateRecord(f.U16("ID"), f.Text("NAME"), f.Text("TYPE"), f.Text("TEXTURE"),
                            f.U16("RADIUS"));
    case KILL:
        return KillRecord(f.U16("ID"));
    case SETPOS_2D:
        return SetPos2DRecord(f.U16("ID"), f.U16("X"), f.U16("Y"), f.U8("ANGLE"));
    case SETPOS_3D:
        return SetPos3DRecord(f.U16("ID"), f.U16("X"), f.U16("Y"), f.U16("Z"), f.U8("ANGLE1"),
                              f.U8("ANGLE2"), f.U8("ANGLE3"));
    case SETINFO:
        return SetInfoRecord(f.U16("ID"), f.Text("STRING"));
    case CONNECTION:
        return ConnectionRecord(f.U8("TYPE"), f.U16("ID1"), f.U16("ID2"));
    case SPECIAL:
        // ARGS is optional; without it the record has no argument bytes.
        return SpecialRecord(f.U16("ID"), f.U8("CMD"), ByteList(f.List("ARGS"), "ARGS"));
    case AGENT_INFO: {
        const std::string name = f.Text("NAME");
        const std::uint8_t agentType = f.U8("TYPE");
        const std::uint16_t parent = f.U16("PARENT_ID");
        const std::vector<std::string> texts = TextList(f.List("PAIRS"), "PAIRS");
        // PAIRS alternates key and value texts: "a","1","b","2" gives (a,1) and (b,2).
        if (texts.size() % 2 != 0) {
            Fail("PAIRS needs an even number of texts");
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        for (std::size_t i = 0; i < texts.size(); i += 2) {
            pairs.emplace_back(texts[i], texts[i + 1]);
        }
        return AgentInfoRecord(name, agentType, parent, pairs);
    }
    case REMOVE_AGENT:
        return RemoveAgentRecord(f.Text("NAME"));
    case SETINFO_FRAME:
        return SetInfoFrameRecord(f.U16("ID"), f.U8("COLOR"));
    case ACTION:
        return ActionRecord(f.Text("AGENT_NAME"), f.U16("PARENT_ID"), f.U8("TYPE"));
    case SETRADIUS:
        return SetRadiusRecord(f.U16("ID"), f.U16("RADIUS"));
    case SETCHART: {
        // ID and CHART_NAME go into locals first because the order in which function arguments are
        // evaluated is unspecified. Otherwise ChartBars could take them through Rest and fail on
        // them.
        const std::uint16_t id = f.U16("ID");
        const std::string name = f.Text("CHART_NAME");
        return SetChartRecord(id, name, ChartBars(f));
    }
    case REMOVECHART:
        return RemoveChartRecord(f.U16("ID"), f.Text("CHART_NAME"));
    case SETPOS_3D_EXT:
        return SetPos3DExtRecord(f.U16("ID"), f.U16("X"), f.U16("Y"), f.U16("Z"), f.U16("ANGLE1"),
                                 f.U16("ANGLE2"), f.U16("ANGLE3"));
    case RELATION_INFO_UPDATE: {
        // Taken first for the same reason as in SETCHART: RelationGroups consumes every field
        // left.
        const std::uint16_t id = f.U16("CONT_ID");
        const std::string agent = f.Text("AGENT_NAME");
        return RelationInfoUpdateRecord(id, agent, RelationGroups(f));
    }
    case SET_BATCH_INFO: {
        // TYPE is read first because it decides which other keys the line must hold.
        const std::uint8_t batchType = f.U8("TYPE");
        if (batchType == 1) {
            const std::uint16_t id = f.U16("ID");
            return BatchInfoAtObjectRecord(id, f.Text("STRING"));
        }
        if (batchType == 2) {
            const std::uint16_t x = f.U16("X");
            const std::uint16_t y = f.U16("Y");
            return BatchInfoAtPointRecord(x, y, f.Text("STRING"));
        }
        return BatchInfoOtherRecord(batchType, f.Text("STRING"));
    }
    case SHOW_REQUEST_IDS: {
        const std::uint16_t id = f.U16("CONT_ID");
        return ShowRequestIdsRecord(id, TextList(f.List("NAMES"), "NAMES"));
    }
    // Any type without a case here fails. StartFrame sends RESET and VISIBILITY elsewhere before
    // reaching this.
    default:
        Fail("RESET and VISIBILITY make whole frames");
    }
}

// Called only for RESET and VISIBILITY. PAYLOAD and IDS are optional lists.
Frame ParseWholeFrame(MessageType type, RecordFields& fields) {
    if (type == RESET) {
        return ResetFrame(ByteList(fields.List("PAYLOAD"), "PAYLOAD"));
    }
    std::vector<std::uint16_t> ids;
    for (const Item& item : fields.List("IDS")) {
        ids.push_back(static_cast<std::uint16_t>(RecordFields::AsNumber(item, "IDS", 0xFFFF)));
    }
    // Only the presence of ODD counts: ODD=0 sets it just as ODD=1 does.
    const bool odd = fields.Has("ODD");
    return VisibilityFrame(ids, odd);
}

// Script state: frames in order, the records of the frame still open, and the time.
class ScriptReader {
public:
    // A leading + joins the record to the open frame. Any other line closes that frame first, so a
    // sleep between two records puts them in separate frames.
    void Line(std::string_view line) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos || line[start] == '#') {
            return;
        }
        line.remove_prefix(start);
        const bool continues = line.front() == '+';
        if (continues) {
            line.remove_prefix(1);
        }
        const std::size_t end = line.find_first_of(" \t");
        const std::string word(line.substr(0, end));
        std::string_view rest =
            end == std::string_view::npos ? std::string_view{} : line.substr(end);
        // If rest is all blanks, find_first_not_of gives npos, and min clamps it to remove
        // everything.
        rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t")));
        if (continues) {
            ContinueFrame(word, rest);
            return;
        }
        CloseFrame();
        if (word == "sleep") {
            // Reuses the number parser: sleep 250 reads as MS=250. The limit is one day.
            RecordFields fields(LineReader("MS=" + std::string(rest)).Fields());
            // Sleep only delays the frames that follow it. The open frame was closed above at the
            // earlier time.
            timeUs_ += fields.Number("MS", 86400000) * 1000;
        } else if (word == "hex") {
            auto bytes = ParseHex(rest);
            if (!bytes || bytes->empty()) {
                Fail("hex needs pairs of hex digits");
            }
            frames_.push_back({timeUs_, RawFrame(std::move(*bytes))});
        } else if (word == "expect") {
            Frame lines;
            // An expect line makes a frame with no bytes and one log line, placing its text at
            // this point of the expected output.
            lines.logLines.push_back(std::string(rest) + "\n");
            frames_.push_back({timeUs_, std::move(lines)});
        } else {
            StartFrame(word, rest);
        }
    }

    // Without this close, records on the last lines of a script would be lost.
    std::vector<TimedFrame> Finish() {
        CloseFrame();
        return std::move(frames_);
    }

private:
    static MessageType TypeOf(const std::string& word) {
        auto type = IncomingTypeByName(word);
        if (!type) {
            Fail("unknown word \"" + word + "\" (use hex for raw frames)");
        }
        return *type;
    }

    void StartFrame(const std::string& word, std::string_view rest) {
        const MessageType type = TypeOf(word);
        RecordFields fields(LineReader(rest).Fields());
        if (type == RESET || type == VISIBILITY) {
            Frame frame = ParseWholeFrame(type, fields);
            // Checked after parsing, so an unknown or repeated key fails the line.
            fields.CheckAllUsed();
            frames_.push_back({timeUs_, std::move(frame)});
            return;
        }
        open_.push_back(ParseRecord(type, fields));
        fields.CheckAllUsed();
    }

    void ContinueFrame(const std::string& word, std::string_view rest) {
        const MessageType type = TypeOf(word);
        // A frame holds records of one type only.
        if (open_.empty() || open_.front().type != type) {
            Fail("+ continues a frame of records of the same type");
        }
        RecordFields fields(LineReader(rest).Fields());
        open_.push_back(ParseRecord(type, fields));
        fields.CheckAllUsed();
    }

    void CloseFrame() {
        if (!open_.empty()) {
            // Every record in the frame shares the current time, since a sleep always closes the
            // frame before changing it.
            frames_.push_back({timeUs_, FrameOf(open_)});
            open_.clear();
        }
    }

    std::vector<TimedFrame> frames_;
    std::vector<Record> open_;
    std::uint64_t timeUs_ = 0;
};

} // namespace

std::vector<TimedFrame> ParseScript(std::istream& script) {
    ScriptReader reader;
    std::string line;
    // Counts every line, blank and comment lines included, so messages match the script's own line
    // numbers.
    for (int number = 1; std::getline(script, line); ++number) {
        try {
            reader.Line(line);
        } catch (const std::invalid_argument& error) {
            throw ScriptError("line " + std::to_string(number) + ": " + error.what());
        } catch (const ScriptError& error) {
            throw ScriptError("line " + std::to_string(number) + ": " + error.what());
        }
    }
    return reader.Finish();
}

// Each text becomes its own frame at time 0, so all of them go out without waiting. An empty text
// fails.
std::vector<TimedFrame> HexFrames(const std::vector<std::string>& texts) {
    std::vector<TimedFrame> frames;
    for (const std::string& text : texts) {
        auto bytes = ParseHex(text);
        if (!bytes || bytes->empty()) {
            throw ScriptError("not hex bytes: \"" + text + "\"");
        }
        frames.push_back({0, RawFrame(std::move(*bytes))});
    }
    return frames;
}

} // namespace simpeer
