/*
 * Turns the player's command line and settings file into the options the SDL window starts with.
 * AddPlayerOptions ties each option to a field of a PlayerOptions, which CLI11 fills as it parses;
 * WindowOptions, used after the parse, loads the settings file and lays those fields over it.
 * Fields that can replace a setting are optionals, so an option not given leaves the setting
 * alone, while the plain flags can only turn a setting off.
 */
#include "hosts/sdl/sdl_player_options.h"

#include <iostream>

#include "program/settings.h"
#include "platform/file_replacement.h"

namespace runeward {

namespace {

// A settings file that shows every setting, commented out, for the player to find. It
// is written only where none exists, and a failure to write it is no error.
void WriteSettingsTemplate(const std::filesystem::path& path) {
  // The error_code overloads report failure without throwing. An exists call that fails counts as
  // no file, and create_directories then sets the code afresh, so the test after it speaks only of
  // the directories.
  std::error_code error;
  if (path.empty() || std::filesystem::exists(path, error)) return;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return;
  try {
    ReplaceFile(path, SettingsTemplateFile());
  } catch (const std::exception&) {
    // Nothing was left in its place, so the next start tries again.
  }
}

}  // namespace

// The bindings keep references into options, so it must outlive the parse of app.
void AddPlayerOptions(CLI::App& app, PlayerOptions& options) {
  // The two flags set one optional to true or false; with neither given it stays empty and the
  // settings file decides. Giving both is a parse error.
  auto* fullscreen = app.add_flag_function(
      "--fullscreen", [&options](int64_t) { options.fullscreen = true; },
      "start on the whole desktop (Alt+Enter or F11 switch)");
  app.add_flag_function(
         "--windowed", [&options](int64_t) { options.fullscreen = false; },
         "start in a window, whatever the settings say")
      ->excludes(fullscreen);
  app.add_flag("--no-aspect", options.noAspect,
               "show square pixels (320x200) instead of the original 4:3 picture");
  app.add_flag("--no-integer-scale", options.noIntegerScale,
               "fill the window, even when the pixels then differ in size");
  app.add_option("--scale", options.scale,
                 "the starting window is N times 320x240 (" + std::to_string(kMinScale) +
                     " to " + std::to_string(kMaxScale) + ")")
      ->type_name("N")
      ->check(CLI::Range(kMinScale, kMaxScale));
  app.add_flag("--no-gamepad", options.noGamepad, "ignore game controllers");
  app.add_option("--renderer", options.renderer,
                 "how the window draws: auto (the system's best), software, or one of SDL's "
                 "renderers (opengl, opengles2, direct3d, direct3d11, direct3d12, metal)")
      ->type_name("NAME")
      ->check(CLI::IsMember(std::vector<std::string>(kRendererNames.begin(), kRendererNames.end())));
  auto* record = app.add_option("--record", options.recordPath,
                                "record the session's input as an input script to FILE, "
                                "which --script plays again")
                     ->type_name("FILE");
  // The lookup gives a null pointer for an option app does not have, so a program without these
  // still works. Added after this call, they would be missed and the exclusion silently lost.
  if (auto* headless = app.get_option_no_throw("--headless")) record->excludes(headless);
  if (auto* script = app.get_option_no_throw("--script")) record->excludes(script);
  app.footer(GameKeysHelp());
}

SdlHostOptions WindowOptions(const PlayerOptions& options, const UserDirs& dirs) {
  // An empty path means no settings file: loaded keeps its defaults, and nothing is read or
  // written.
  const std::filesystem::path settingsFile = dirs.SettingsFile();
  SettingsResult loaded;
  if (!settingsFile.empty()) {
    loaded = LoadSettingsFile(settingsFile);
    for (const std::string& message : loaded.messages) std::cerr << "runeward: " << message << "\n";
    // Comes after the load, so a new template is first read at the next start.
    WriteSettingsTemplate(settingsFile);
  }
  const Settings& s = loaded.settings;
  SdlHostOptions window;
  window.fullscreen = options.fullscreen.value_or(s.fullscreen);
  // Both sides must agree: aspect on in the file with --no-aspect gives false, and aspect off in
  // the file stays off, since no flag turns it on.
  window.aspectCorrection = s.aspect && !options.noAspect;
  window.integerScaling = s.integerScale && !options.noIntegerScale;
  // With 3 in the file, --scale 2 gives 2, and no --scale gives 3.
  window.scale = options.scale.value_or(s.scale);
  window.gamepad = s.gamepad && !options.noGamepad;
  window.stickDeadZone = s.stickDeadZone;
  window.keys = s.keys;
  window.renderer = options.renderer.value_or(s.renderer);
  if (!settingsFile.empty()) window.rendererCheck = settingsFile.parent_path() / "renderer-check.txt";
  window.screenshotDir = dirs.ScreenshotDir();
  window.progress = ProgressReport::FromEnvironment();
  return window;
}

// The text is fixed, so keys rebound in the settings do not show in it.
std::string GameKeysHelp() {
  return R"(
Keys in play:
  arrow keys (or keypad 8 4 6 2)  walk; take what lies in the way; open a door with a key
  Space + arrow                   strike
  S + arrow                       shoot an arrow
  M + arrow                       raise a magic barrier
  . (full stop)                   wait a turn
  keypad + / keypad -             fast animation on / off
  Escape                          leave the map
  Backspace, then Backspace       start the map again, as a lost map starts again
Keys in the selector:
  Up, Down                        choose a campaign
  Enter                           play it
  C                               set up a custom map (Up, Down pick a row, Left, Right
                                  change it, Enter plays, Escape goes back)
  Escape                          quit
Keys of the window:
  F9                              sound off / on
  Alt+Enter, F11                  fullscreen on / off
  F12                             screenshot, saved in ~/.local/share/runeward/screenshots
Game controllers: d-pad or left stick are the arrows; A strikes, B shoots, X casts,
Y waits; Start is Enter, Back is Escape; right shoulder fast on, left shoulder off.
Settings: ~/.config/runeward/settings.ini (the command line wins over it); its [keys]
section binds each action of play to keys of your choice.)";
}

}  // namespace runeward
