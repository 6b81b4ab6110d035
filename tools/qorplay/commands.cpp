/*
 * Carries out one parsed scene statement against the engine. ExecCall chooses by st.op, lets the
 * Player evaluate the arguments, makes the call and passes its result to Player::Result. Values
 * the engine takes by pointer go through Point, which lays them out in a ValueBuffer according to
 * the layout it is given; values that getters return go through Deliver into script variables or
 * the output. Display, Film and Action are built from several engine calls, and they bind the new
 * id before setting its properties.
 */
#include "commands.h"

#include <filesystem>

#include "png_io.h"
#include "qor/ext.h"

namespace qorplay {

namespace {

// Storage behind one value pointer.
struct ValueBuffer {
    // A single value uses the first slot, a pair both, and a rectangle packs two coordinates into
    // each.
    int32_t ints[2] = {0, 0};
    // Apart from ints because handles are pointer-sized and would not fit an int32_t on a 64-bit
    // build.
    intptr_t handle = 0;
};

// Keeps the low 32 bits, so a script value of 0xFFFFFFFF arrives as -1.
int32_t I32(int64_t v) { return static_cast<int32_t>(v); }

// The returned pointer leads into b or into the argument's own bytes, so it holds only while both
// exist, and a second call with the same b overwrites the first value. A null argument stays a
// null pointer rather than a pointer to zero.
const void* Point(Player& p, const Arg& a, Layout layout, ValueBuffer& b) {
    switch (a.kind) {
        case Arg::Null:
            return nullptr;
        case Arg::Text:
            return a.bytes.data();  // zero-terminated where it is kept
        case Arg::Value:
            break;
    }
    switch (layout) {
        case Layout::Handle:
            b.handle = static_cast<intptr_t>(p.Eval(a.expr));
            return &b.handle;
        case Layout::Pair:
            b.ints[0] = I32(p.Eval(a.parts[0]));
            b.ints[1] = I32(p.Eval(a.parts[1]));
            return b.ints;
        case Layout::Rect:
            b.ints[0] = QOR_PACK_XY(p.Eval(a.parts[0]), p.Eval(a.parts[1]));
            b.ints[1] = QOR_PACK_XY(p.Eval(a.parts[2]), p.Eval(a.parts[3]));
            return b.ints;
        default:
            b.ints[0] = I32(p.Eval(a.expr));
            return b.ints;
    }
}

// Reads the argument as a single int whatever st.layout says, for calls whose parameter is an
// int32_t pointer.
const int32_t* IntPointer(Player& p, const Arg& a, ValueBuffer& b) {
    return static_cast<const int32_t*>(Point(p, a, Layout::Single, b));
}

int32_t Arg32(Player& p, const Statement& st, size_t i) { return I32(p.Eval(st.args[i].expr)); }

// A getter's values: into its variables, or printed when it names none.
void Deliver(Player& p, const Statement& st, const char* call, int32_t result, const int64_t* values,
             size_t count) {
    p.Result(st, call, result);
    // After a failed call the values mean nothing, so the script's variables keep what they held.
    if (result != 0) return;
    const std::span<const std::string_view> outs = st.details->outs;
    if (outs.empty()) {
        p.out() << p.Written(st) << " =";
        for (size_t i = 0; i < count; ++i) p.out() << " " << values[i];
        p.out() << "\n";
    }
    // The shorter list decides: with values 10 and 20 and one variable named, it gets 10 and the
    // 20 is dropped; surplus variables stay unchanged.
    for (size_t i = 0; i < outs.size() && i < count; ++i) p.SetVar(outs[i], values[i]);
}

void SetPairProp(int32_t film, int32_t prop, int32_t a, int32_t b) {
    const int32_t pair[2] = {a, b};
    SetFilmProp(film, prop, pair);
}

void MakeDisplay(Player& p, const Statement& st) {
    const int32_t w = Arg32(p, st, 0), h = Arg32(p, st, 1);
    const int32_t id = AddFilm(FILMTYPE_WORD_DISPLAY);
    p.Bind(st, id, false);
    p.Result(st, "AddFilm", id);
    const QorHandle dc = QorCreateMemoryDc(w, h);
    if (!dc) {
        p.Warn(st,
               "no device context of " + std::to_string(w) + " x " + std::to_string(h) + " could be made");
        return;
    }
    p.AddDisplayDc(st.details->name, dc);
    const intptr_t target = dc;
    SetFilmProp(id, FILMPROP_TARGET_DC, &target);
    SetPairProp(id, FILMPROP_SIZE, w, h);
    SetPairProp(id, FILMPROP_IMAGE_SIZE, w, h);
}

void MakeFilm(Player& p, const Statement& st) {
    const int32_t id = AddFilm(static_cast<uint32_t>(p.Eval(st.args[0].expr)));
    p.Bind(st, id, false);
    p.Result(st, "AddFilm", id);
    // A negative id is still bound and reported, but no properties are set on it.
    if (id < 0) return;
    if (st.args.size() > 1) {
        const int32_t parent = Arg32(p, st, 1);
        SetFilmProp(id, FILMPROP_PARENT, &parent);
    }
    // The optional arguments come in groups: parent, then x and y, then width and height. Each
    // test looks only for the first of its group, so the counts that fit are 1, 2, 4 and 6; with
    // 3, args[3] would lie past the end.
    if (st.args.size() > 2) SetPairProp(id, FILMPROP_POSITION, Arg32(p, st, 2), Arg32(p, st, 3));
    if (st.args.size() > 4) {
        SetPairProp(id, FILMPROP_SIZE, Arg32(p, st, 4), Arg32(p, st, 5));
        SetPairProp(id, FILMPROP_IMAGE_SIZE, Arg32(p, st, 4), Arg32(p, st, 5));
    }
}

void MakeAction(Player& p, const Statement& st) {
    const int32_t id = AddAction();
    p.Bind(st, id, true);
    p.Result(st, "AddAction", id);
    if (id < 0) return;
    // Words go in one at a time and in script order, before the optional target is set.
    for (const Expr& word : st.details->words) {
        const int32_t w = I32(p.Eval(word));
        CallActMethod(id, ACTMETHOD_APPEND_WORD, &w);
    }
    if (!st.args.empty()) {
        const int32_t target = Arg32(p, st, 0);
        SetActProp(id, ACTPROP_TARGET, &target);
    }
}

void Print(Player& p, const Statement& st) {
    std::string line;
    for (const Arg& a : st.args) {
        // The separator depends on text already gathered, so a leading empty string adds no space:
        // "" and 5 print as 5.
        if (!line.empty()) line += ' ';
        if (a.kind == Arg::Text)
            line += a.bytes;
        else
            line += std::to_string(p.Eval(a.expr));
    }
    p.out() << line << "\n";
}

void Save(Player& p, const Statement& st) {
    if (!p.saveFiles) return;
    QorPixels px{};
    if (QorGetDcPixels(p.OutputDc(), &px) != 0) {
        p.Warn(st, "there is no display to save");
        return;
    }
    namespace fs = std::filesystem;
    fs::path path = st.args[0].bytes;
    // Only relative paths move under outDir: a.png with outDir shots becomes shots/a.png, while an
    // absolute path is used as written.
    if (path.is_relative() && !p.options().outDir.empty()) path = fs::path(p.options().outDir) / path;
    std::error_code ec;
    // A failure to create the folder is not reported here, since ec is not looked at; the write
    // below then fails and gives the warning.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (!WriteBgrPng(path.string(), px.bits, px.width, px.height, px.stride, &error))
        p.Warn(st, "cannot write " + path.string() + ": " + error);
}

}  // namespace

void ExecCall(Player& p, const Statement& st) {
    // One buffer serves the whole call because no case needs storage for more than one pointer
    // value. It has to outlive the engine call that reads from it.
    ValueBuffer b;
    const auto& a = st.args;
    switch (st.op) {
        case Op::SetQORSetting: {
            const int32_t id = Arg32(p, st, 0);
            const void* value = Point(p, a[1], st.layout, b);
            const int32_t r = SetQORSetting(id, value);
            p.Result(st, "SetQORSetting", r);
            // Only a setting the engine accepted is noted, and never a null one. The value is read
            // back from the member of b that matches the layout.
            if (r == 0 && value) p.NoteSetting(id, st.layout == Layout::Handle ? b.handle : b.ints[0]);
            break;
        }
        case Op::InitializeQOR: {
            const int32_t r = InitializeQOR();
            p.Result(st, "InitializeQOR", r);
            // Scenes are written in any characters: draw those the face lacks
            // from another face (a scene may switch it off again).
            const int32_t on = 1;
            if (r == 0) SetQORProp(QORPROP_GLYPH_FALLBACK, &on);
            break;
        }
        case Op::TerminateQOR:
            p.Result(st, "TerminateQOR", TerminateQOR());
            break;
        case Op::RaiseQOREvent:
            p.Result(st, "RaiseQOREvent", RaiseQOREvent(Arg32(p, st, 0), Arg32(p, st, 1), Arg32(p, st, 2)));
            break;
        case Op::SetQORProp:
            p.Result(st, "SetQORProp", SetQORProp(Arg32(p, st, 0), Point(p, a[1], st.layout, b)));
            break;
        case Op::GetQORProp: {
            int32_t v = 0;
            const int32_t r = GetQORProp(Arg32(p, st, 0), &v);
            const int64_t values[] = {v};
            Deliver(p, st, "GetQORProp", r, values, 1);
            break;
        }
        case Op::AddFilm: {
            const int32_t id = AddFilm(static_cast<uint32_t>(p.Eval(a[0].expr)));
            p.Bind(st, id, false);
            p.Result(st, "AddFilm", id);
            break;
        }
        case Op::RemoveFilm:
            p.Result(st, "RemoveFilm", RemoveFilm(Arg32(p, st, 0)));
            break;
        case Op::RemoveFilmChildren:
            p.Result(st, "RemoveFilmChildren", RemoveFilmChildren(Arg32(p, st, 0)));
            break;
        case Op::SetFilmProp:
            p.Result(st, "SetFilmProp",
                     SetFilmProp(Arg32(p, st, 0), Arg32(p, st, 1), Point(p, a[2], st.layout, b)));
            break;
        case Op::GetFilmProp: {
            // The id may be a variable: its layout is known only now.
            const int32_t prop = Arg32(p, st, 1);
            const Layout layout = FilmPropLayout(prop);
            // The engine writes through this pointer, so a handle property needs the pointer-sized
            // member.
            const int32_t r = GetFilmProp(Arg32(p, st, 0), prop,
                                          layout == Layout::Handle ? static_cast<void*>(&b.handle) : b.ints);
            const int64_t values[] = {layout == Layout::Handle ? b.handle : b.ints[0], b.ints[1]};
            Deliver(p, st, "GetFilmProp", r, values, layout == Layout::Pair ? 2 : 1);
            break;
        }
        case Op::CallFilmMethod:
            p.Result(st, "CallFilmMethod",
                     CallFilmMethod(Arg32(p, st, 0), Arg32(p, st, 1), IntPointer(p, a[2], b)));
            break;
        case Op::AddAction: {
            const int32_t id = AddAction();
            p.Bind(st, id, true);
            p.Result(st, "AddAction", id);
            break;
        }
        case Op::RemoveAction:
            p.Result(st, "RemoveAction", RemoveAction(Arg32(p, st, 0)));
            break;
        case Op::SetActProp:
            p.Result(st, "SetActProp", SetActProp(Arg32(p, st, 0), Arg32(p, st, 1), IntPointer(p, a[2], b)));
            break;
        case Op::GetActProp: {
            int32_t v = 0;
            const int32_t r = GetActProp(Arg32(p, st, 0), Arg32(p, st, 1), &v);
            const int64_t values[] = {v};
            Deliver(p, st, "GetActProp", r, values, 1);
            break;
        }
        case Op::CallActMethod:
            p.Result(st, "CallActMethod",
                     CallActMethod(Arg32(p, st, 0), Arg32(p, st, 1), IntPointer(p, a[2], b)));
            break;
        case Op::ProgressAction:
            p.Result(st, "ProgressAction", ProgressAction(Arg32(p, st, 0)));
            break;
        case Op::ExeQueue:
            p.Result(st, "ExeQueue", ExeQueue());
            break;
        case Op::Redraw:
            p.Result(st, "Redraw", Redraw());
            break;
        case Op::Blt:
            p.Result(st, "Blt", Blt(Arg32(p, st, 0)));
            break;
        case Op::WaitBlt:
            p.Result(st, "WaitBlt", WaitBlt());
            break;
        case Op::GetRedrawFuncs: {
            // The call gives a pointer and no error code, so 0 is passed on as the result and the
            // address is delivered as a number.
            const int64_t values[] = {reinterpret_cast<intptr_t>(GetRedrawFuncs(Arg32(p, st, 0)))};
            Deliver(p, st, "GetRedrawFuncs", 0, values, 1);
            break;
        }
        case Op::BitBltMask: {
            // The first two arguments name a film and a property whose value is taken as the
            // address of the PixelBuffer. Argument 6 is evaluated at full width, since Arg32 would
            // cut a pointer-sized value to 32 bits.
            intptr_t plane = 0;
            GetFilmProp(Arg32(p, st, 0), Arg32(p, st, 1), &plane);
            const int32_t r = BitBltMask(
                reinterpret_cast<PixelBuffer*>(plane), Arg32(p, st, 2), Arg32(p, st, 3), Arg32(p, st, 4),
                Arg32(p, st, 5), static_cast<intptr_t>(p.Eval(a[6].expr)), Arg32(p, st, 7), Arg32(p, st, 8));
            p.Result(st, "BitBltMask", r);
            break;
        }
        case Op::AddActionScript:
            p.Result(st, "AddActionScript", AddActionScript(Arg32(p, st, 0)));
            break;
        case Op::ClearActionTable:
            p.Result(st, "ClearActionTable", ClearActionTable(Arg32(p, st, 0)));
            break;
        case Op::EndCommonActionTable:
            p.Result(st, "EndCommonActionTable", EndCommonActionTable());
            break;
        case Op::Display:
            MakeDisplay(p, st);
            break;
        case Op::Film:
            MakeFilm(p, st);
            break;
        case Op::Action:
            MakeAction(p, st);
            break;
        case Op::Print:
            Print(p, st);
            break;
        case Op::Save:
            Save(p, st);
            break;
        // Operations not listed above are ignored without a result or warning.
        default:
            break;
    }
}

}  // namespace qorplay
