// Keys: typed into a field they stay the field's (this listener runs before the
// program's). F4 asks as End does, and a second F4 ends; Esc closes the question, or leaves mouse
// look: the pointer given back ends it, or, not yet taken, Insert.
addEventListener('keydown', function (event) {
  var asking = !$('end-confirm').hidden;
  if (event.target.closest && event.target.closest('input, select, textarea')) {
    event.stopImmediatePropagation();
  } else if (event.code === 'F4') {
    event.preventDefault();
    if (!running || views.panel().ended) return;
    if (asking) endProgram(); else confirmEnd(true);
  } else if (event.code === 'Escape' && asking) {
    confirmEnd(false);
    $('end').focus();
  } else if (event.code === 'Escape' && running && views.panel().mouseLook) {
    if (document.pointerLockElement) document.exitPointerLock();
    else Module._papercrowd_key(108);
  }
}, true);
