// The page around gpa: a console in xterm.js with the line editing and echo
// of a console, the program in its worker (gpa_worker.js), and the saving
// and loading of its three files.
'use strict';

(() => {
  const kNames = ['HOURS', 'GPTS', 'GPA'];
  const encoder = new TextEncoder();

  const terminal = new Terminal({
    screenReaderMode: true,
    cursorBlink: true,
    convertEol: false,
    rows: 30,
    cols: 80,
    scrollback: 10000,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
  });
  terminal.open(document.getElementById('console'));
  // For the page's own tests, which read the screen.
  window.gpaTerminal = terminal;

  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const again = document.getElementById('again');
  let worker = null;
  let line = [];  // the characters of the line being typed, not yet sent

  // What the program writes, as a console shows it: each line feed starts a
  // new line, every other byte is as written.
  function show(bytes) {
    let feeds = 0;
    for (const byte of bytes) if (byte === 10) ++feeds;
    if (feeds === 0) {
      terminal.write(bytes);
      return;
    }
    const shown = new Uint8Array(bytes.length + feeds);
    let at = 0;
    for (const byte of bytes) {
      if (byte === 10) shown[at++] = 13;
      shown[at++] = byte;
    }
    terminal.write(shown);
  }

  function start() {
    ended.hidden = true;
    line = [];
    worker = new Worker('gpa_worker.js');
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.type === 'output') {
        show(message.bytes);
      } else if (message.type === 'exit') {
        stop('The program has ended.');
      } else if (message.type === 'failed') {
        stop('The program could not run in this browser: ' + message.message);
      }
    };
    worker.onerror = (event) => stop('The program could not run in this browser: ' + event.message);
    worker.postMessage({ type: 'start', args: [] });
    terminal.focus();
  }

  function stop(why) {
    if (worker !== null) worker.terminate();
    worker = null;
    endedText.textContent = why;
    ended.hidden = false;
    again.focus();
  }

  again.addEventListener('click', () => {
    terminal.write('\r\n');
    start();
  });

  // The console's line editing: characters are echoed as they are typed and
  // reach the program a line at a time, when Enter is pressed (a paste of
  // several lines is typed ahead); Backspace takes back the last character
  // of the line, Ctrl+U the whole line. Ctrl+Z is typed as itself (^Z), and
  // ends the input where the program reads it. Other control keys do
  // nothing.
  function type(data) {
    if (worker === null) return;
    let lines = '';
    let echo = '';
    for (const character of data) {
      const code = character.codePointAt(0);
      if (character === '\r' || character === '\n') {
        echo += '\r\n';
        lines += line.join('') + '\n';
        line = [];
      } else if (code === 0x7f || code === 0x08) {
        if (line.length > 0) echo += line.pop() === '\x1a' ? '\b\b  \b\b' : '\b \b';
      } else if (code === 0x15) {
        for (const typed of line) echo += typed === '\x1a' ? '\b\b  \b\b' : '\b \b';
        line = [];
      } else if (code === 0x1a) {
        line.push(character);
        echo += '^Z';
      } else if (code >= 0x20 || character === '\t') {
        line.push(character);
        echo += character;
      }
    }
    if (echo !== '') terminal.write(echo);
    if (lines !== '') {
      const bytes = encoder.encode(lines);
      worker.postMessage({ type: 'input', bytes }, [bytes.buffer]);
    }
  }

  terminal.onData((data) => {
    // A key that sends an escape sequence (an arrow, a function key) edits
    // nothing here.
    if (data.startsWith('\x1b')) return;
    type(data);
  });

  // --- The files ------------------------------------------------------------
  // They are read and written under the same Web Locks as the program's (its
  // worker script says which): a save sees whole records, and a load keeps
  // every program of the site out of the file while it replaces it.

  const status = document.getElementById('files-status');
  const picker = document.getElementById('load-file');
  let loading = null;

  function lockOf(name) {
    return name === 'GPA' ? 'gpa-lock GPA' : 'gpa-lock HOURS';
  }

  async function save(name) {
    const folder = await navigator.storage.getDirectory();
    await navigator.locks.request(lockOf(name), { mode: 'shared' }, async () => {
      let file;
      try {
        file = await (await folder.getFileHandle(name)).getFile();
      } catch (error) {
        status.textContent = `There is no ${name} yet.`;
        return;
      }
      const url = URL.createObjectURL(new Blob([await file.arrayBuffer()]));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      status.textContent = `${name} saved (${file.size} bytes).`;
    });
  }

  // Replaces `name` with `bytes` once no program of the site has it open.
  async function load(name, bytes) {
    const folder = await navigator.storage.getDirectory();
    const others = new BroadcastChannel('gpa-files');
    const asking = setInterval(() => others.postMessage({ release: name }), 50);
    others.postMessage({ release: name });
    try {
      await navigator.locks.request(
        'gpa-open ' + name,
        { mode: 'exclusive', signal: AbortSignal.timeout(10000) },
        async () => {
          const writable = await (await folder.getFileHandle(name, { create: true })).createWritable();
          await writable.write(bytes);
          await writable.close();
        },
      );
      status.textContent = `${name} loaded (${bytes.length} bytes).`;
    } catch (error) {
      status.textContent = `${name} could not be loaded: it stayed in use by gpa in another tab.`;
    } finally {
      clearInterval(asking);
      others.close();
    }
  }

  for (const button of document.querySelectorAll('[data-save]')) {
    button.addEventListener('click', () => save(button.dataset.save));
  }
  for (const button of document.querySelectorAll('[data-load]')) {
    button.addEventListener('click', () => {
      loading = button.dataset.load;
      picker.value = '';
      picker.click();
    });
  }
  picker.addEventListener('change', async () => {
    const chosen = picker.files[0];
    if (!chosen || !kNames.includes(loading)) return;
    await load(loading, new Uint8Array(await chosen.arrayBuffer()));
  });

  start();
})();
