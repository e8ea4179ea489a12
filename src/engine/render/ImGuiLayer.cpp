/*
 * Runs one ImGui frame over the finished picture: platform input or the screen size first, then
 * the backend's new frame, the panels, and the draw data. A single context is shared through
 * ImGui's global state, so a second layer is refused while one exists.
 */
#include "engine/render/ImGuiLayer.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/render/Screen.hpp"

namespace Engine {

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create(std::string& error) {
    if (ImGui::GetCurrentContext() != nullptr) {
        error = "an ImGui context already exists";
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the executable
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // The same shader dialect as the renderer's, so it runs on desktop and mobile contexts.
    if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
        // Removes the context again, so that a later attempt is not refused by the check at the
        // top.
        ImGui::DestroyContext();
        error = "ImGui's OpenGL backend cannot start on this context";
        return nullptr;
    }
    return std::unique_ptr<ImGuiLayer>(new ImGuiLayer());
}

ImGuiLayer::~ImGuiLayer() {
    // Teardown runs in reverse: both the platform side and the OpenGL backend need the context.
    if (platformShutdown_) platformShutdown_();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::Render(World& /*world*/) {
    if (!shown_) return;
    if (platformNewFrame_) {
        platformNewFrame_();
    } else {
        // Without a platform hook nothing else here gives ImGui its display size.
        ImGui::GetIO().DisplaySize =
            ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    for (auto& panel : panels_) panel();
    ImGui::Render();
    // Panels go to the screen, whichever framebuffer was bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::Width(), Screen::Height());
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    ++framesDrawn_;
}

}  // namespace Engine
