// VELMORAN's page: the game's words around NURV's page (nurv_page.js), which
// shows the game, takes its keys, pointer and touch, and keeps the site for
// offline play.
'use strict';

var Module = nurvPage({
  name: 'VELMORAN',
  ended: { title: 'VELMORAN has ended', text: 'The game has ended.' },
  stopped: { title: 'VELMORAN stopped', text: status => `The game could not go on (exit status ${status}).` },
  again: 'Start again',
  // After a tap the game's arrow waits beside the view, above the status
  // lines, where it hides neither a cell nor a button.
  parkPointer: [300, 4],
});
