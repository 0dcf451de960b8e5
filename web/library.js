// What the program asks of the page, in place of emscripten's own.
mergeInto(LibraryManager.library, {
  // The canvas's pixels per point: the page caps the device's ratio where frames would stop
  // being smooth.
  emscripten_get_device_pixel_ratio: function () {
    if (Module['hamletPixelRatio']) return Module['hamletPixelRatio']();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});
