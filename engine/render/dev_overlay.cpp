/*
 * Dear ImGui windows show frame times and a scene inspector on top of the game. Events pass
 * through take(), which flips the two visibility flags and tells the caller which events to keep
 * from the game. Timings go from record() into a ring of recent frames, whether or not the graph
 * is shown, and draw() builds and renders one ImGui frame from that ring and the live world. The
 * tree and the field list share the selected object, chosen by a click in the tree.
 */
#include "engine/render/dev_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/render/window.h"
#include "engine/scene/scene_dump.h"

namespace engine {

namespace {

// A dumped value as a tree: records and lists open, plain values on one line.
void show_value(const char* name, const Json& value) {
    // Calls itself for nested values until it reaches a plain one. Array items are labelled with
    // their index.
    if (value.is_object() || value.is_array()) {
        if (ImGui::TreeNode(name)) {
            int index = 0;
            for (auto it = value.begin(); it != value.end(); ++it, ++index) {
                const std::string key = value.is_object() ? it.key() : std::to_string(index);
                show_value(key.c_str(), *it);
            }
            ImGui::TreePop();
        }
        return;
    }
    ImGui::BulletText("%s: %s", name, value.dump().c_str());
}

}  // namespace

float FrameParts::busy() const {
    // The phases add up to the whole frame with the sleep included, so the wait is taken off:
    // phases of 16 ms in total with a 10 ms wait give 6 ms of work.
    float total = -wait;
    for (float seconds : phases) total += seconds;
    return total;
}

std::unique_ptr<DevOverlay> DevOverlay::open(Window& window, std::string& error) {
    IMGUI_CHECKVERSION();
    // The context has to exist before the IO settings, the style and both backends, which all work
    // on the current one.
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdl_window(), window.gl_context()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the developer overlays cannot start";
        ImGui::DestroyContext();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<DevOverlay>(new DevOverlay());
}

DevOverlay::~DevOverlay() {
    // The backends go first, because they keep their data in the context destroyed last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::take(const SDL_Event& event) {
    // Tested before visible(), or the keys could not open an overlay while both are hidden.
    // Repeats are left out so that holding a key does not flicker the window.
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        if (event.key.keysym.sym == SDLK_F1) {
            show_inspector_ = !show_inspector_;
            return true;
        }
        if (event.key.keysym.sym == SDLK_F3) {
            show_frames_ = !show_frames_;
            return true;
        }
    }
    if (!visible()) return false;
    // ImGui is given the event whatever is returned; the result only says whether the game should
    // miss it.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DevOverlay::record(const FrameParts& parts) {
    // next_ is the slot to overwrite, and so the oldest frame once the ring is full. After slot
    // 239 it wraps to 0.
    history_[next_] = parts;
    next_ = (next_ + 1) % kHistory;
}

void DevOverlay::draw(World& world) {
    if (!visible()) return;
    // ImGui expects this order: both backends start the frame, then ImGui itself, then the
    // windows, and Render() closes it before the draw data is read.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (show_frames_) draw_frames();
    if (show_inspector_) draw_inspector(world);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::draw_frames() {
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    // The window's close button clears the same flag that F3 flips.
    ImGui::Begin("Frame times (F3)", &show_frames_, ImGuiWindowFlags_AlwaysAutoResize);
    // Oldest first.
    float busy[kHistory];
    FrameParts mean;
    for (int i = 0; i < kHistory; ++i) {
        // With next_ at 10, i = 0 reads slot 10, the oldest, and i = 239 reads slot 9, the newest.
        const FrameParts& p = history_[(next_ + static_cast<std::size_t>(i)) % kHistory];
        busy[i] = p.busy() * 1000.0f;
        // Each frame adds its 1/240 share. Slots not yet recorded are zeros, so the means read low
        // until the ring has filled once.
        for (std::size_t phase = 0; phase < kPhaseCount; ++phase)
            mean.phases[phase] += p.phases[phase] / kHistory;
        mean.draw += p.draw / kHistory;
        mean.present += p.present / kHistory;
        mean.wait += p.wait / kHistory;
    }
    // The scale is fixed, so the same height means the same time from frame to frame; longer
    // frames run off the top.
    ImGui::PlotLines("##busy", busy, kHistory, 0, "work per frame, ms (0 to 33)", 0.0f, 33.3f,
                     {320, 90});
    for (std::size_t phase = 0; phase < kPhaseCount; ++phase)
        ImGui::Text("%-18s %6.2f ms", phase_name(static_cast<Phase>(phase)),
                    mean.phases[phase] * 1000.0f);
    ImGui::Text("  draw             %6.2f ms", mean.draw * 1000.0f);
    ImGui::Text("  present          %6.2f ms", mean.present * 1000.0f);
    ImGui::Text("  wait             %6.2f ms", mean.wait * 1000.0f);
    ImGui::TextDisabled("means over the last %d frames", kHistory);
    ImGui::End();
}

void DevOverlay::draw_tree(SceneObject& object) {
    const std::vector<Transform*>& children = object.transform().children();
    // Only the arrow opens a node, which leaves a click on the name free to select.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, {0.6f, 0.6f, 0.6f, 1});
    // The object's address is the node's id, so siblings with the same name open and close
    // separately.
    const bool open = ImGui::TreeNodeEx(&object, flags, "%s", object.name().c_str());
    if (!object.active_in_hierarchy()) ImGui::PopStyleColor();
    // Asks about the item drawn last, so it must stay ahead of the children's nodes.
    if (ImGui::IsItemClicked()) selected_ = &object;
    // A closed node pushed nothing, so it must not reach TreePop().
    if (!open) return;
    for (Transform* child : children) draw_tree(child->object());
    ImGui::TreePop();
}

void DevOverlay::draw_inspector(World& world) {
    ImGui::SetNextWindowPos({8, 200}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({360, 560}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    ImGui::Begin("Inspector (F1)", &show_inspector_);
    if (ImGui::BeginChild("tree", {0, 220}, true))
        for (SceneObject* root : world.roots()) draw_tree(*root);
    // ImGui wants EndChild() whatever BeginChild() returned, hence its place outside the if.
    ImGui::EndChild();
    if (SceneObject* object = selected_.get()) {
        // Read through the registry every frame: the fields as they are now.
        ImGui::Text("%s", object->name().c_str());
        // The transform is read by property name and shown apart from the loop over components
        // below.
        Json transform = Json::object();
        for (const char* name : {"position", "euler_angles", "local_scale"})
            transform[name] = transform_property(object->transform(), name);
        tidy_numbers(transform);
        show_value("transform", transform);
        const WriteContext paths;
        for (const auto& component : object->components()) {
            if (!component->is_alive()) continue;
            const TypeInfo* type = Registry::instance().type_of(*component);
            if (!type) continue;
            // Scopes the ids by address, so two components of one type, with equal titles and
            // field names, keep their own open state.
            ImGui::PushID(component.get());
            const std::string title = type->name() + (component->enabled() ? "" : " (off)");
            if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                Json fields = write_fields(*type, component.get(), paths, true);
                tidy_numbers(fields);
                for (auto it = fields.begin(); it != fields.end(); ++it)
                    show_value(it.key().c_str(), *it);
            }
            ImGui::PopID();
        }
    } else {
        ImGui::TextDisabled("select an object");
    }
    ImGui::End();
}

}  // namespace engine
