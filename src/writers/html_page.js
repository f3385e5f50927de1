(function () {
  'use strict';
  var grid = document.getElementById('grid');
  var table = document.getElementById('matrix');
  var filterBox = document.getElementById('filter');
  var shownLine = document.getElementById('shown');
  var data = document.getElementById('matrix-data');
  var MARKS = ['', 'D', 'I', 'B'];
  var TOTALS = [['users', 'Programs using it'], ['direct', 'directly (D, B)'],
                ['indirect', 'indirectly (I, B)']];
  var rows = [];  // name, file, uses, marks (places), cells (place -> [mark, via])
  var cols = [];  // name, file, users, direct, indirect, marked (rows)
  var all = [];
  var order = {rows: null, rowsDown: true, cols: null, colsDown: true};
  var shownRows = [];
  var shownCols = [];

  var nesting = JSON.parse(document.getElementById('nesting-data').textContent);
  var view = document.getElementById('nesting');
  var viewTitle = document.getElementById('nesting-title');
  var viewTreeHeading = document.getElementById('nesting-tree-heading');
  var viewTree = document.getElementById('nesting-tree');
  var viewUsers = document.getElementById('nesting-users');
  var usersBox = document.getElementById('nesting-users-box');

  function number(cell) { return parseInt(cell.textContent, 10) || 0; }

  function readPlain() {
    var head = table.tHead.rows;
    var j;
    for (j = 2; j < head[0].cells.length; j++) {
      head[0].cells[j].setAttribute('data-place', j - 2);
      cols.push({name: head[0].cells[j].textContent, users: number(head[1].cells[j]),
                 direct: number(head[2].cells[j]), indirect: number(head[3].cells[j]),
                 marked: [], heads: [head[0].cells[j], head[1].cells[j], head[2].cells[j],
                 head[3].cells[j]]});
    }
    var body = table.tBodies[0].rows;
    for (var i = 0; i < body.length; i++) {
      var cells = body[i].cells;
      var row = {name: cells[0].textContent, uses: number(cells[1]), marks: [], tr: body[i],
                 tds: []};
      cells[0].setAttribute('data-row', i);
      for (j = 2; j < cells.length; j++) {
        row.tds.push(cells[j]);
        if (cells[j].textContent !== '') {
          row.marks.push(j - 2);
          cols[j - 2].marked.push(i);
        }
      }
      rows.push(row);
    }
  }

  function readData() {
    var model = JSON.parse(data.textContent);
    all = model.all;
    model.members.forEach(function (m) {
      cols.push({name: m[0], file: m[1], users: m[2], direct: m[3], indirect: m[4], marked: []});
    });
    model.programs.forEach(function (p, i) {
      var row = {name: p[0], file: p[1], uses: p[2], marks: [], cells: {}};
      for (var k = 0; k + 2 < p[3].length; k += 3) {
        row.marks.push(p[3][k]);
        row.cells[p[3][k]] = [p[3][k + 1], p[3][k + 2]];
        cols[p[3][k]].marked.push(i);
      }
      rows.push(row);
    });
  }

  function sorted(items, key, down) {
    var list = items.map(function (item, i) { return i; });
    if (key) {
      list.sort(function (a, b) {
        var d = items[a][key] - items[b][key];
        return (down ? -d : d) || a - b;
      });
    }
    return list;
  }

  function sortState(key) {
    if (key === order.rows) return order.rowsDown ? 'descending' : 'ascending';
    if (key === order.cols) return order.colsDown ? 'descending' : 'ascending';
    return null;
  }

  function markSorted(cell) {
    var state = sortState(cell.getAttribute('data-sort'));
    if (state) cell.setAttribute('aria-sort', state); else cell.removeAttribute('aria-sort');
  }

  // Which rows and columns to show, in which order: a row whose name holds
  // the filter text, with the columns it marks; a column whose name holds
  // it, with the rows that mark it.
  function choose() {
    var text = filterBox.value.trim().toLowerCase();
    var rowOn = rows.map(function () { return !text; });
    var colOn = cols.map(function () { return !text; });
    if (text) {
      rows.forEach(function (row, i) {
        if (row.name.toLowerCase().indexOf(text) < 0) return;
        rowOn[i] = true;
        row.marks.forEach(function (j) { colOn[j] = true; });
      });
      cols.forEach(function (col, j) {
        if (col.name.toLowerCase().indexOf(text) < 0) return;
        colOn[j] = true;
        col.marked.forEach(function (i) { rowOn[i] = true; });
      });
    }
    var rowOrder = sorted(rows, order.rows, order.rowsDown);
    var colOrder = sorted(cols, order.cols, order.colsDown);
    shownRows = rowOrder.filter(function (i) { return rowOn[i]; });
    shownCols = colOrder.filter(function (j) { return colOn[j]; });
    shownLine.textContent = shownRows.length + ' of ' + rows.length + ' programs, ' +
        shownCols.length + ' of ' + cols.length + ' members shown';
    if (data) {
      draw(true);
    } else {
      showPlain(rowOrder, rowOn, colOrder, colOn);
    }
  }

  var plainOrder = '';
  function showPlain(rowOrder, rowOn, colOrder, colOn) {
    var key = rowOrder.join() + ';' + colOrder.join();
    var head = table.tHead.rows;
    var body = table.tBodies[0];
    if (key !== plainOrder) {
      plainOrder = key;
      for (var r = 0; r < head.length; r++) {
        colOrder.forEach(function (j) { head[r].appendChild(cols[j].heads[r]); });
      }
      rowOrder.forEach(function (i) {
        var row = rows[i];
        colOrder.forEach(function (j) { row.tr.appendChild(row.tds[j]); });
        body.appendChild(row.tr);
      });
    }
    cols.forEach(function (col, j) {
      col.heads.forEach(function (cell) { cell.hidden = !colOn[j]; });
    });
    rows.forEach(function (row, i) {
      row.tr.hidden = !rowOn[i];
      if (rowOn[i]) row.tds.forEach(function (cell, j) { cell.hidden = !colOn[j]; });
    });
    Array.prototype.forEach.call(table.querySelectorAll('th.sort'), markSorted);
  }

  // A large matrix: only the rows and columns in view are drawn, between
  // padding cells that stand for the rest.
  var ROW = 24, NAME = 150, USES = 110, COL = 78, ROWS_MORE = 8, COLS_MORE = 3;
  var drawn = '';
  var measured = false;

  function element(name, text, className) {
    var node = document.createElement(name);
    if (text !== undefined && text !== null) node.textContent = String(text);
    if (className) node.className = className;
    return node;
  }

  function sortHeading(name, text, key, className, title) {
    var cell = element(name, text, className + ' sort');
    cell.setAttribute('data-sort', key);
    if (title) cell.title = title;
    markSorted(cell);
    return cell;
  }

  function pad(name, width) {
    var cell = element(name, null, 'pad');
    cell.style.width = width + 'px';
    return cell;
  }

  function draw(always) {
    var firstRow = Math.max(0, Math.floor((grid.scrollTop - 4 * ROW) / ROW) - ROWS_MORE);
    var lastRow = Math.min(shownRows.length,
                           firstRow + Math.ceil(grid.clientHeight / ROW) + 2 * ROWS_MORE);
    var firstCol = Math.max(0, Math.floor((grid.scrollLeft - USES) / COL) - COLS_MORE);
    var lastCol = Math.min(shownCols.length,
                           firstCol + Math.ceil(grid.clientWidth / COL) + 2 * COLS_MORE);
    var key = [firstRow, lastRow, firstCol, lastCol].join();
    if (!always && key === drawn) return;
    drawn = key;
    var rest = shownCols.length - lastCol;
    table.style.width = (NAME + USES + COL * shownCols.length) + 'px';
    var groups = document.createElement('colgroup');
    [NAME, USES, COL * firstCol].forEach(function (w) { groups.appendChild(pad('col', w)); });
    for (var c = firstCol; c < lastCol; c++) groups.appendChild(pad('col', COL));
    groups.appendChild(pad('col', COL * rest));
    var head = document.createElement('thead');
    var names = document.createElement('tr');
    names.appendChild(sortHeading('th', 'Program', 'name', 'corner', 'name order'));
    names.appendChild(sortHeading('th', 'Members used', 'uses', 'count',
                                  'members each program uses'));
    names.appendChild(element('th', null, 'pad'));
    for (c = firstCol; c < lastCol; c++) {
      var col = cols[shownCols[c]];
      var th = element('th', col.name, 'member');
      th.title = col.name + ': ' + col.file;
      th.setAttribute('data-place', shownCols[c]);
      names.appendChild(th);
    }
    names.appendChild(element('th', null, 'pad'));
    head.appendChild(names);
    TOTALS.forEach(function (total) {
      var tr = element('tr', null, 'totals');
      tr.appendChild(sortHeading('th', total[1], total[0], 'corner'));
      tr.appendChild(element('th', null, 'count'));
      tr.appendChild(element('td', null, 'pad'));
      for (var c2 = firstCol; c2 < lastCol; c2++) {
        tr.appendChild(element('td', cols[shownCols[c2]][total[0]], 'count'));
      }
      tr.appendChild(element('td', null, 'pad'));
      head.appendChild(tr);
    });
    var body = document.createElement('tbody');
    var span = lastCol - firstCol + 4;
    if (firstRow > 0) body.appendChild(padRow(firstRow * ROW, span));
    for (var r = firstRow; r < lastRow; r++) {
      var row = rows[shownRows[r]];
      var tr = document.createElement('tr');
      var name = element('th', row.name);
      name.title = row.file;
      name.scope = 'row';
      name.setAttribute('data-row', shownRows[r]);
      tr.appendChild(name);
      tr.appendChild(element('td', row.uses, 'count'));
      tr.appendChild(element('td', null, 'pad'));
      for (c = firstCol; c < lastCol; c++) {
        var cell = row.cells[shownCols[c]];
        var td = element('td', cell ? MARKS[cell[0]] : null, cell ? MARKS[cell[0]].toLowerCase() : '');
        if (cell && cell[1] > 0) td.title = 'via ' + all[cell[1] - 1];
        tr.appendChild(td);
      }
      tr.appendChild(element('td', null, 'pad'));
      body.appendChild(tr);
    }
    if (lastRow < shownRows.length) body.appendChild(padRow((shownRows.length - lastRow) * ROW, span));
    table.replaceChildren(groups, head, body);
    // Rows as tall as the style sheet makes them, whatever the fonts.
    var sample = body.rows[firstRow > 0 ? 1 : 0];
    if (!measured && sample && sample.offsetHeight > 0) {
      measured = true;
      if (sample.offsetHeight !== ROW) {
        ROW = sample.offsetHeight;
        draw(true);
      }
    }
  }

  // The nesting view. A tree is drawn depth first, copies in column order:
  // a member met again on its own path is a cycle and ends there, and one
  // drawn before in the same tree is named but not drawn again, so a tree
  // grows with the members, never with the paths.
  function addNode(list, column, depth, path, seen) {
    var kind = path[column] ? 'cycle' : seen[column] ? 'seen' : 'member';
    var file = nesting.files[column];
    var li = element('li', null, kind);
    li.setAttribute('data-depth', depth);
    li.setAttribute('data-name', nesting.names[column]);
    li.setAttribute('data-kind', kind);
    li.appendChild(element('span', nesting.names[column], 'node'));
    li.appendChild(element('span', kind === 'cycle' ? 'cycle: copied again on its own path' :
                           kind === 'seen' ? 'as drawn above' : file || 'no copy-member file read',
                           kind === 'member' && file ? 'file' : 'note'));
    list.appendChild(li);
    if (kind !== 'member') return;
    seen[column] = true;
    var copies = nesting.copies[column];
    if (!copies.length) return;
    path[column] = true;
    var ul = element('ul');
    copies.forEach(function (c) { addNode(ul, c, depth + 1, path, seen); });
    li.appendChild(ul);
    path[column] = false;
  }

  // The mark of row i in the column at `place`, and the member it came through.
  function markAt(i, place) {
    var row = rows[i];
    if (row.tds) {
      var td = row.tds[place];
      return [td.textContent, td.title.replace(/^via /, '')];
    }
    var cell = row.cells[place];
    return cell ? [MARKS[cell[0]], cell[1] > 0 ? all[cell[1] - 1] : ''] : ['', ''];
  }

  function openMember(place) {
    var column = nesting.places[place];
    viewTitle.textContent = 'Nesting of ' + nesting.names[column];
    viewTreeHeading.textContent = 'What it copies, down to the end';
    viewTree.replaceChildren();
    addNode(viewTree, column, 0, {}, {});
    viewUsers.replaceChildren();
    cols[place].marked.forEach(function (i) {
      var mark = markAt(i, place);
      var li = element('li');
      li.setAttribute('data-program', rows[i].name);
      li.setAttribute('data-mark', mark[0]);
      li.title = rows[i].file || rows[i].tr.cells[0].title;
      li.appendChild(element('span', mark[0], 'mark ' + mark[0].toLowerCase()));
      li.appendChild(document.createTextNode(rows[i].name));
      if (mark[1]) li.appendChild(element('span', 'via ' + mark[1], 'note'));
      viewUsers.appendChild(li);
    });
    usersBox.hidden = false;
    view.hidden = false;
  }

  function openProgram(i) {
    viewTitle.textContent = 'What ' + rows[i].name + ' copies';
    viewTreeHeading.textContent = 'Copied directly, and what those copy';
    viewTree.replaceChildren();
    var path = {};
    var seen = {};
    nesting.direct[i].forEach(function (c) { addNode(viewTree, c, 0, path, seen); });
    usersBox.hidden = true;
    view.hidden = false;
  }

  // page.html#open=member:NAME (or program:NAME) opens the view as a click
  // on that heading does; one not drawn (a large matrix draws the part in
  // view) is opened directly.
  function openFromAddress() {
    var asked = new URLSearchParams(location.hash.slice(1)).get('open') || '';
    var colon = asked.indexOf(':');
    if (colon < 0) return;
    var what = asked.slice(0, colon);
    var name = asked.slice(colon + 1);
    var cells = table.querySelectorAll(what === 'member' ? 'thead th.member' : 'tbody th');
    for (var k = 0; k < cells.length; k++) {
      if (cells[k].textContent === name && !cells[k].hidden) {
        cells[k].click();
        return;
      }
    }
    var items = what === 'member' ? cols : rows;
    for (k = 0; k < items.length; k++) {
      if (items[k].name === name) {
        (what === 'member' ? openMember : openProgram)(k);
        return;
      }
    }
  }

  function padRow(height, span) {
    var tr = document.createElement('tr');
    var td = element('td', null, 'pad');
    td.colSpan = span;
    td.style.height = height + 'px';
    tr.appendChild(td);
    return tr;
  }

  function sortBy(key) {
    if (key === 'name') {
      order.rows = null;
    } else if (key === 'uses') {
      if (order.rows !== key) { order.rows = key; order.rowsDown = true; }
      else if (order.rowsDown) order.rowsDown = false;
      else order.rows = null;
    } else {
      if (order.cols !== key) { order.cols = key; order.colsDown = true; }
      else if (order.colsDown) order.colsDown = false;
      else order.cols = null;
    }
    choose();
  }

  // The page may be opened with a filter and an order:
  // page.html#filter=TEXT&rows=uses&cols=users (a trailing "-up" sorts up).
  function fromAddress() {
    var asked = new URLSearchParams(location.hash.slice(1));
    if (asked.has('filter')) filterBox.value = asked.get('filter');
    var rowKey = (asked.get('rows') || '').split('-');
    if (rowKey[0] === 'uses') { order.rows = 'uses'; order.rowsDown = rowKey[1] !== 'up'; }
    var colKey = (asked.get('cols') || '').split('-');
    if (['users', 'direct', 'indirect'].indexOf(colKey[0]) >= 0) {
      order.cols = colKey[0];
      order.colsDown = colKey[1] !== 'up';
    }
  }

  if (data) {
    readData();
  } else {
    readPlain();
    plainOrder = sorted(rows).join() + ';' + sorted(cols).join();
  }
  fromAddress();
  table.addEventListener('click', function (event) {
    var cell = event.target.closest('th.sort');
    if (cell) sortBy(cell.getAttribute('data-sort'));
    var member = event.target.closest('th.member');
    if (member) openMember(parseInt(member.getAttribute('data-place'), 10));
    var program = event.target.closest('tbody th');
    if (program && program.hasAttribute('data-row')) {
      openProgram(parseInt(program.getAttribute('data-row'), 10));
    }
  });
  document.getElementById('nesting-close').addEventListener('click', function () {
    view.hidden = true;
  });
  filterBox.addEventListener('input', choose);
  if (data) {
    var waiting = false;
    var redraw = function () {
      if (waiting) return;
      waiting = true;
      requestAnimationFrame(function () { waiting = false; draw(false); });
    };
    grid.addEventListener('scroll', redraw);
    window.addEventListener('resize', redraw);
  }
  choose();
  openFromAddress();
})();
