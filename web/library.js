// JavaScript helpers the SDL2 library calls from its own code: linked in through this entry,
// which the game calls once at the start.
mergeInto(LibraryManager.library, {
  zandorix_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  zandorix_link_sdl_helpers: function () {},
});
