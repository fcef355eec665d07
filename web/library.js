// The page's side of the browser build, linked with --js-library: the address's
// query, the settings folder in IndexedDB, and the page's loading screen. Kept
// out of the C++ sources (as EM_ASM) so that the formatter never reads it.
mergeInto(LibraryManager.library, {
  // The value of `name` in the page's query (at most 32 characters), as a string
  // the caller frees; 0 when absent.
  glimmerby_page_query__deps: ['malloc'],
  glimmerby_page_query: function (name) {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return 0;
    const text = value.slice(0, 32);
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // Mounts IndexedDB at `folder`, copies its files in, then starts the game
  // (glimmerby_web_start(1); 0 when the browser has no IndexedDB for this page).
  glimmerby_page_mount_settings__deps: ['$FS', '$IDBFS'],
  glimmerby_page_mount_settings: function (folder) {
    const path = UTF8ToString(folder);
    try {
      FS.mkdir(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      console.warn('glimmerby: IndexedDB cannot be mounted: ' + e);
      Module['_glimmerby_web_start'](0);
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('glimmerby: the saved settings could not be read from IndexedDB: ' + err);
      Module['_glimmerby_web_start'](err ? 0 : 1);
    });
  },

  // Copies what changed in the mounted folder to IndexedDB; a sync asked for
  // while one runs follows it.
  glimmerby_page_store_settings__deps: ['$FS'],
  glimmerby_page_store_settings: function () {
    if (Module.settingsSyncing) {
      Module.settingsSyncAgain = true;
      return;
    }
    const sync = function () {
      Module.settingsSyncing = true;
      FS.syncfs(false, function (err) {
        Module.settingsSyncing = false;
        if (err) console.warn('glimmerby: the settings were not stored in IndexedDB: ' + err);
        if (Module.settingsSyncAgain) {
          Module.settingsSyncAgain = false;
          sync();
        }
      });
    };
    sync();
  },

  glimmerby_page_first_frame: function () {
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  glimmerby_page_failed: function (why) {
    if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(why));
  },
});
