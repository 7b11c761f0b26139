// Benchmark page: posts `count` numbered messages ("b0", "b1", ...) in one
// go, on the app's MTLOG channel or, in a bare web view without channels,
// to the console (via = 'console').
window.benchBurst = function (count, via) {
  var post = via === 'console'
    ? function (text) { console.log(text); }
    : function (text) { MTLOG.postMessage(text); };
  for (var i = 0; i < count; i++) post('b' + i);
  return count;
};
