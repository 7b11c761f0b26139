// Ordalis demo service: page behaviour. Pages talk to the app only through
// its message channels (MTLOG, MTPUSH, MTHAPTIC, MTSHARE, MTCSV), which exist
// only inside the app; in a plain browser every post is skipped.
(function () {
  'use strict';

  function post(channel, text) {
    var target = window[channel];
    if (target && typeof target.postMessage === 'function') {
      target.postMessage(String(text));
      return true;
    }
    return false;
  }

  function log(text) { return post('MTLOG', text); }

  function textoTurnos(n) {
    return n === 1 ? 'Tienes 1 turno' : 'Tienes ' + n + ' turnos';
  }

  function shareUrl(path) {
    return post('MTSHARE', JSON.stringify({ url: location.origin + path }));
  }

  // Great-circle distance in km.
  function distanciaKm(lat1, lng1, lat2, lng2) {
    var rad = Math.PI / 180;
    var a = Math.pow(Math.sin((lat2 - lat1) * rad / 2), 2)
      + Math.cos(lat1 * rad) * Math.cos(lat2 * rad) * Math.pow(Math.sin((lng2 - lng1) * rad / 2), 2);
    return 12742 * Math.asin(Math.sqrt(a));
  }

  function csvField(value) {
    var text = String(value);
    return /[",\n\r]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }

  var data = document.body.dataset;

  // Shared by every page: share buttons carry the path to share.
  document.querySelectorAll('[data-share-path]').forEach(function (button) {
    button.addEventListener('click', function () { shareUrl(button.dataset.sharePath); });
  });

  var pages = {
    inicio: function () {
      var area = document.getElementById('scrollArea');
      var badge = document.getElementById('turnosBadge');
      var badgeText = document.getElementById('turnosBadgeTexto');
      var result = document.getElementById('dlgResult');

      // Called by the app when its Explore tab is tapped again.
      window.mtScrollArriba = function () {
        area.scrollTo({ top: 0, behavior: 'smooth' });
      };
      // Called by the app whenever the appointments count changes.
      window.mtBurbujaTurnos = function (n) {
        var count = Math.max(0, parseInt(n, 10) || 0);
        badgeText.textContent = textoTurnos(count);
        badge.dataset.count = String(count);
        badge.hidden = count === 0;
      };

      // Nearest first, from the position the browser (or the app) gives.
      var cercania = document.getElementById('btnCercania');
      cercania.addEventListener('click', function () {
        if (!navigator.geolocation) return;
        cercania.textContent = 'Buscando tu ubicación…';
        navigator.geolocation.getCurrentPosition(function (pos) {
          var list = document.getElementById('listaCercania');
          var cards = Array.prototype.slice.call(list.querySelectorAll('.tarjeta-negocio'));
          cards.forEach(function (card) {
            card.dataset.km = String(distanciaKm(pos.coords.latitude, pos.coords.longitude,
                                                 parseFloat(card.dataset.lat), parseFloat(card.dataset.lng)));
            var label = card.querySelector('.distancia');
            label.textContent = '· a ' + Math.round(card.dataset.km) + ' km';
            label.hidden = false;
          });
          cards.sort(function (a, b) { return a.dataset.km - b.dataset.km; });
          cards.forEach(function (card) { list.appendChild(card); });
          cercania.textContent = 'Ordenado por cercanía';
        }, function (err) {
          cercania.textContent = err.code === 1 ? 'Ubicación no permitida' : 'Ubicación no disponible';
        });
      });

      document.querySelector('[data-ir-perfil]').addEventListener('click', function () {
        if (!log('ir_perfil')) location.href = '/perfil/';
      });
      document.getElementById('btnAlert').addEventListener('click', function () {
        alert('Tu turno quedó reservado');
        result.textContent = 'alert: ok';
      });
      document.getElementById('btnConfirm').addEventListener('click', function () {
        var answer = confirm('¿Cancelar el turno de las 10:30?');
        result.textContent = 'confirm: ' + answer;
      });
      document.getElementById('btnPrompt').addEventListener('click', function () {
        var answer = prompt('¿Cómo te llamas?', 'Ana');
        result.textContent = 'prompt: ' + JSON.stringify(answer);
      });
      document.getElementById('btnHaptic').addEventListener('click', function () {
        post('MTHAPTIC', 'medium');
      });

      log('turnos:' + data.turnos);
    },

    turnos: function () {
      log('turnos:' + data.turnos);
    },

    perfil: function () {
      log('session:' + data.session);
      log('turnos:' + data.turnos);
      var activar = document.getElementById('btnActivarPush');
      var verificar = document.getElementById('btnVerificarPush');
      if (activar) {
        activar.addEventListener('click', function () {
          post('MTPUSH', JSON.stringify({ telefono: data.telefono, tipo: 'cliente' }));
        });
      }
      if (verificar) {
        verificar.addEventListener('click', function () {
          post('MTPUSH', JSON.stringify({ telefono: data.telefono, tipo: 'cliente', accion: 'verificar' }));
        });
      }
    },

    logout: function () {
      log('logout:1');
      log('session:0');
      log('turnos:0');
    },

    tablero: function () {
      var tabs = document.querySelectorAll('[data-tab]');
      function show(name, announce) {
        tabs.forEach(function (tab) {
          var selected = tab.dataset.tab === name;
          tab.setAttribute('aria-selected', String(selected));
          document.getElementById(tab.dataset.tab).hidden = !selected;
        });
        if (announce) log('tabinterno:' + name);
      }
      tabs.forEach(function (tab) {
        tab.addEventListener('click', function () { show(tab.dataset.tab, true); });
      });
      // Tell the app which inner tab shows, also after a reload.
      show('tab_agenda', true);

      document.getElementById('btnExportarCsv').addEventListener('click', function () {
        var rows = [['Hora', 'Cliente', 'Servicio', 'Estado', 'Negocio']];
        var negocio = document.querySelector('.tablero-cabecera strong').textContent;
        document.querySelectorAll('[data-csv-fila]').forEach(function (row) {
          var d = row.dataset;
          rows.push([d.hora, d.cliente, d.servicio, d.estado, negocio]);
        });
        var content = rows.map(function (r) { return r.map(csvField).join(','); }).join('\r\n') + '\r\n';
        post('MTCSV', JSON.stringify({ filename: 'turnos-hoy.csv', content: content }));
      });
      document.getElementById('btnPushNegocio').addEventListener('click', function () {
        post('MTPUSH', JSON.stringify({ telefono: data.telefono, tipo: 'negocio' }));
      });
    },

    portada: function () {
      // The cover starts light, so the app's floating back button goes
      // light too; a dark cover asks for the default one again.
      var cover = document.getElementById('portada');
      log('topbar:white');
      document.getElementById('btnCambiarFondo').addEventListener('click', function () {
        var dark = cover.classList.toggle('oscura');
        log(dark ? 'topbar:clear' : 'topbar:white');
      });
    },

    reservado: function () {
      log('turnos:' + data.turnos);
      // The profile tab shows the bookings too: ask the app to reload it.
      log('session_refresh');
    }
  };

  var setup = pages[data.page];
  if (setup) setup();
})();
