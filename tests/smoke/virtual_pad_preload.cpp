// Preloaded into the real game by the gamepad smoke test and the idle
// benchmark: when the game starts SDL's game controllers, a virtual pad is
// attached at once. The buttons it holds are the names written in the file
// that TRELS_TEST_PAD_FILE names (blank-separated, "dpright"), read again
// while SDL fetches the pad's state. Without TRELS_TEST_PAD_FILE the pad
// rests, as a pad plugged in and not touched does: it is attached and
// nothing of this helper runs again. Nothing here is part of the game.
//
// The helper does not bring SDL in: the game loads SDL itself and looks its
// functions up as a linked library's would be, so that this one stands in for
// SDL_InitSubSystem; the rest it takes from the SDL that the game loaded.
#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

SDL_Joystick* Pad = nullptr;
std::chrono::steady_clock::time_point LastRead;

// SDL's own function of the name, from the library the game loaded (named
// by its type alone: this helper holds no reference to SDL).
template <typename TFunction> TFunction Real(const char* name) {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<TFunction>(dlsym(library, name)) : nullptr;
}
#define SDL(name) Real<decltype(&name)>(#name)

void SDLCALL Update(void*) {
    static const auto buttonFromString = SDL(SDL_GameControllerGetButtonFromString);
    static const auto setButton = SDL(SDL_JoystickSetVirtualButton);
    const char* path = std::getenv("TRELS_TEST_PAD_FILE");
    const auto now = std::chrono::steady_clock::now();
    if (!Pad || !path || now - LastRead < std::chrono::milliseconds(20)) return;
    LastRead = now;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    bool held[SDL_CONTROLLER_BUTTON_MAX] = {};
    std::string name;
    while (text >> name) {
        const SDL_GameControllerButton button = buttonFromString(name.c_str());
        if (button != SDL_CONTROLLER_BUTTON_INVALID) held[button] = true;
    }
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        setButton(Pad, b, held[b] ? 1 : 0);
}

void Attach() {
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Smoke Test Pad";
    if (std::getenv("TRELS_TEST_PAD_FILE")) desc.Update = Update;
    const int index = SDL(SDL_JoystickAttachVirtualEx)(&desc);
    if (index >= 0) Pad = SDL(SDL_JoystickOpen)(index);
}

} // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    const auto real = SDL(SDL_InitSubSystem);
    const int result = real ? real(flags) : -1;
    if (result == 0 && (flags & SDL_INIT_GAMECONTROLLER) && !Pad) Attach();
    return result;
}
