// The program's worker: runs gpa.wasm for the page that started it, and is
// what the wasm imports (page.h): the console, the clock and the data files.
//
// The page talks to it in messages: {type: 'start', args} starts the
// program, {type: 'input', bytes} is typed input, {type: 'end'} ends the
// input. The worker answers {type: 'output', bytes} with the program's
// output, then {type: 'exit', status} when the program ends, or
// {type: 'failed', message} when it could not run.
//
// The data files are files of the site's Origin Private File System, opened
// through synchronous access handles, whose writes are in the browser's
// file when they return. Every open of a file also holds a Web Lock of the
// site, "gpa-open NAME", shared, and option F's open (to_delete) holds it
// exclusively: so no open of another tab gets in while F deletes, and F
// gets in only when no other tab holds the file open. A file that is open
// cannot be deleted: the browser refuses it. The lock of a file (lock(),
// lock_shared()) is the Web Lock "gpa-lock NAME", tried once.
//
// A file the program closes stays open here, unused, for the program's next
// open of it, until the program waits for the user, until another tab of
// the site asks for it (on the BroadcastChannel "gpa-files", when one of its
// opens or deletions of the file is kept out), or until this tab deletes it:
// so type-ahead, such as a paste of many additions, opens each file once.
// A lock the program lets go of stays held here the same way, until the
// program waits for the user or another tab asks for it (when its try at the
// lock was busy): so the additions of a paste take the lock from the browser
// once, and another tab's addition waits for no more than the one in hand.
// Whether a name gives an open file is asked of the browser once an open of
// the file: the browser neither deletes nor moves a file that has an access
// handle open, so the answer holds while this worker keeps the file open.
'use strict';

const MODE = { append: 0, replace: 1, read_or_create: 2, read_existing: 3, to_delete: 4 };
const LOCK = { held: 0, deleted: 1, busy: 2, unsupported: 3 };
const REMOVAL = { done: 0, refused: 1, busy: 2 };
const OPEN_REFUSED = -1;
const OPEN_BUSY = -2;
const kRoomLeast = 4096;
const kRoomAsked = 65536;

// --- Waiting calls: asyncify ---------------------------------------------
// A waiting import that cannot answer at once gives a promise: the wasm's
// stack is unwound into its asyncify data, the promise is awaited, and the
// stack is wound up again, into the same import, which then answers.

const REWINDING = 2;
let wasm = null;
let bytes = null;  // the wasm's memory
let asyncData = 0;
let asyncDataSize = 0;
let pending = null;  // the promise the unwound program waits for
let answer = 0;

function waiting(call) {
  return (...args) => {
    if (wasm.asyncify_get_state() === REWINDING) {
      wasm.asyncify_stop_rewind();
      return answer;
    }
    const result = call(...args);
    if (!(result instanceof Promise)) return result;
    const words = new Int32Array(bytes.buffer, asyncData, 2);
    words[0] = asyncData + 8;
    words[1] = asyncData + asyncDataSize;
    pending = result;
    sendOutput();
    wasm.asyncify_start_unwind(asyncData);
    return 0;
  };
}

class Exit {
  constructor(status) {
    this.status = status;
  }
}

async function run(args) {
  arguments_ = ['gpa', ...args];
  try {
    for (;;) {
      wasm._start();
      if (pending === null) break;
      wasm.asyncify_stop_unwind();
      const promise = pending;
      pending = null;
      answer = await promise;
      wasm.asyncify_start_rewind(asyncData);
    }
    end(0);
  } catch (error) {
    if (error instanceof Exit) {
      end(error.status);
    } else {
      sendOutput();
      postMessage({ type: 'failed', message: String(error) });
    }
  }
}

// --- Console ---------------------------------------------------------------

const text = new TextEncoder();
let arguments_ = [];
const typed = [];  // Uint8Arrays not read yet
let inputEnded = false;
let wakeReader = null;
let output = [];
let outputSize = 0;
let outputSentAt = 0;

// What the program wrote goes to the page before the program waits, and
// every 20 ms while it does not.
function sendOutput() {
  if (outputSize === 0) return;
  const whole = new Uint8Array(outputSize);
  let at = 0;
  for (const piece of output) {
    whole.set(piece, at);
    at += piece.length;
  }
  output = [];
  outputSize = 0;
  outputSentAt = performance.now();
  postMessage({ type: 'output', bytes: whole }, [whole.buffer]);
}

function writeOutput(pointer, size) {
  output.push(bytes.slice(pointer, pointer + size));
  outputSize += size;
  if (outputSize > (1 << 20) || performance.now() - outputSentAt > 20) sendOutput();
}

function takeTyped(pointer, size) {
  let given = 0;
  while (given < size && typed.length > 0) {
    const piece = typed[0];
    const count = Math.min(size - given, piece.length);
    bytes.set(piece.subarray(0, count), pointer + given);
    given += count;
    if (count === piece.length) typed.shift();
    else typed[0] = piece.subarray(count);
  }
  return given;
}

function readInput(pointer, size) {
  if (typed.length > 0 || inputEnded) return takeTyped(pointer, size);
  // The program waits for the user: no file stays open, and no lock held,
  // meanwhile.
  closeUnused();
  releaseUnusedLocks();
  return new Promise((resolve) => {
    wakeReader = () => resolve(takeTyped(pointer, size));
  });
}

function end(status) {
  sendOutput();
  for (const open of opens.values()) open.close();
  closeUnused();
  releaseUnusedLocks();
  postMessage({ type: 'exit', status });
}

// --- Files -------------------------------------------------------------------

const folder = navigator.storage.getDirectory();
const others = new BroadcastChannel('gpa-files');
const entries = new Map();  // name -> Entry: the file's access handle
const opens = new Map();    // handle -> Open: one open of the program
let nextHandle = 0;

function nameAt(pointer) {
  let end = pointer;
  while (bytes[end] !== 0) ++end;
  return new TextDecoder().decode(bytes.subarray(pointer, end));
}

// Takes the Web Lock `name` in `mode` if it is free now: a function that
// releases it, or null.
function tryLock(name, mode) {
  return new Promise((resolve) => {
    navigator.locks
      .request(name, { mode, ifAvailable: true }, (lock) => {
        if (lock === null) {
          resolve(null);
          return undefined;
        }
        return new Promise((release) => resolve(release));
      })
      .catch(() => resolve(null));
  });
}

// One file as this worker has it open: its handle in the folder, its access
// handle, and its Web Lock "gpa-open NAME".
class Entry {
  constructor(name, handle, access, release, exclusive) {
    this.name = name;
    this.handle = handle;
    this.access = access;
    this.release = release;
    this.exclusive = exclusive;  // held for option F, never kept unused
    this.users = 0;
    this.wanted = false;  // another tab asked for it
    this.roomTo = 0;  // the length up to which the browser has given room
    this.named = new Set();  // the names the browser said give the file
  }

  // A write that makes a file longer than the room the browser has given
  // its access handle first asks the browser for room, a call that takes as
  // long as the rest of an addition. So the room is asked for ahead, with a
  // write of no bytes far past the end, which makes the file no longer: at
  // the open, and when a lock is had, before a change of the files. The two
  // records of an addition then go to the files one right after the other.
  keepRoom() {
    if (this.access === null) return;
    const size = this.access.getSize();
    if (size + kRoomLeast <= this.roomTo) return;
    try {
      this.access.write(new Uint8Array(0), { at: size + kRoomAsked });
      this.roomTo = size + kRoomAsked;
    } catch (error) {
      this.roomTo = 0;  // no room: the write itself fails and tells
    }
  }

  closeAccess() {
    this.named.clear();
    if (this.access !== null) {
      try {
        this.access.close();
      } catch (error) {
        // closed already
      }
      this.access = null;
    }
  }

  close() {
    this.closeAccess();
    this.release();
    if (entries.get(this.name) === this) entries.delete(this.name);
  }
}

function closeUnused(name) {
  for (const entry of [...entries.values()]) {
    if (entry.users === 0 && (name === undefined || entry.name === name)) entry.close();
  }
}

others.onmessage = (event) => {
  if (event.data.unlock !== undefined) {
    const kept = locks.get(event.data.unlock);
    if (kept === undefined) return;
    if (kept.users === 0) kept.release();
    else kept.wanted = true;
    return;
  }
  const entry = entries.get(event.data.release);
  if (entry === undefined) return;
  if (entry.users === 0) entry.close();
  else entry.wanted = true;
};

function askForFile(name) {
  others.postMessage({ release: name });
}

// --- Locks -------------------------------------------------------------------
// The Web Locks "gpa-lock NAME" this worker holds, by name: each held by at
// most one open of the program at a time, and kept, unused, between two of
// them (above).

const locks = new Map();

// A paste runs the program without a pause: the worker's own messages (an
// ask for a lock among them) come in only when it waits. So it waits for
// them, for no longer than they take, every kYieldMs while it keeps a lock.
const kYieldMs = 10;
let yieldedAt = 0;
const yielding = new MessageChannel();
let yielded = [];
yielding.port1.onmessage = () => {
  const waiting = yielded;
  yielded = [];
  for (const resolve of waiting) resolve();
};

function yieldNow() {
  yieldedAt = performance.now();
  return new Promise((resolve) => {
    yielded.push(resolve);
    yielding.port2.postMessage(0);
  });
}

class KeptLock {
  constructor(name, shared, unlock) {
    this.name = name;
    this.shared = shared;
    this.unlock = unlock;
    this.users = 0;
    this.wanted = false;  // another tab asked for it
  }

  release() {
    if (locks.get(this.name) === this) locks.delete(this.name);
    this.unlock();
  }

  // An open of the program lets go of it: kept for the next one, unless
  // another tab asked for it meanwhile.
  letGo() {
    this.users -= 1;
    if (this.users === 0 && this.wanted) this.release();
  }
}

function releaseUnusedLocks() {
  for (const kept of [...locks.values()]) if (kept.users === 0) kept.release();
}

// The lock `name` for an open of the program, tried once: a KeptLock, or
// null when another holds it now (another tab, which is asked for it, or
// another open of this program).
async function takeLock(name, shared) {
  const kept = locks.get(name);
  if (kept !== undefined) {
    if (kept.users > 0) return null;
    kept.release();
  }
  // Queued for in the browser as an open is (reserve, below), so that
  // programs that take it again and again take turns.
  const lockName = 'gpa-lock ' + name;
  const mode = shared ? 'shared' : 'exclusive';
  let unlock = claimReservation(lockName, mode);
  if (unlock === null) {
    unlock = await tryLock(lockName, mode);
    if (unlock === null) {
      reserve(lockName, mode);
      others.postMessage({ unlock: name });
      return null;
    }
    dropReservation(lockName, mode);
  }
  const taken = new KeptLock(name, shared, unlock);
  taken.users = 1;
  locks.set(name, taken);
  return taken;
}

// One open of the program: the entry, the mode and where it reads or
// writes, and the Web Lock "gpa-lock NAME" that it holds.
class Open {
  constructor(entry, mode) {
    this.entry = entry;
    this.mode = mode;
    this.position = 0;
    this.lock = null;  // the KeptLock it holds
    entry.users += 1;
  }

  close() {
    if (this.lock !== null) this.lock.letGo();
    this.lock = null;
    const entry = this.entry;
    entry.users -= 1;
    if (entry.users === 0 && (entry.wanted || entry.exclusive || entry.access === null)) {
      entry.close();
    }
  }
}

function addOpen(entry, mode) {
  const handle = nextHandle++;
  opens.set(handle, new Open(entry, mode));
  return handle;
}

function reads(mode) {
  return mode === MODE.read_or_create || mode === MODE.read_existing;
}

function failure(error) {
  return error && error.name;
}

// Readers and writers of other tabs share a file, as programs of a console
// system do; where a browser has no such mode, an access handle is the
// file's alone, and another tab's open waits for it.
const sharedAccess = { mode: 'readwrite-unsafe' };

// An open that other tabs keep out leaves a request for its Web Lock in the
// browser's queue, exclusive for option F's open and shared for the others,
// and so does a lock of the program's that is busy: the browser grants each
// in the order it was asked for, and lets no other tab in before it. So F
// gets the file between two of the additions of a tab that keeps it open,
// instead of after all of them, and an addition gets it between two rounds
// of an F that runs again and again, instead of never. The lock it gets is
// the next try's of that mode; unclaimed for a moment (the try gave up), it
// goes again. A try that gets the lock by itself (a shared one, beside the
// reservation's) drops the reservation, which would otherwise keep F out
// for that moment.
const reservations = new Map();  // "MODE LOCK" -> {release, controller}
const kReservationMs = 12000;
const kUnclaimedMs = 200;

function reserve(lockName, mode) {
  const key = mode + ' ' + lockName;
  if (reservations.has(key)) return;
  const reservation = { release: null, controller: new AbortController() };
  reservations.set(key, reservation);
  const timer = setTimeout(() => reservation.controller.abort(), kReservationMs);
  navigator.locks
    .request(lockName, { mode, signal: reservation.controller.signal }, () => {
      clearTimeout(timer);
      if (reservations.get(key) !== reservation) return undefined;  // dropped
      return new Promise((release) => {
        reservation.release = release;
        setTimeout(() => {
          if (reservations.get(key) === reservation) {
            reservations.delete(key);
            release();
          }
        }, kUnclaimedMs);
      });
    })
    .catch(() => {
      if (reservations.get(key) === reservation) reservations.delete(key);
    });
}

function dropReservation(lockName, mode) {
  const key = mode + ' ' + lockName;
  const reservation = reservations.get(key);
  if (reservation === undefined) return;
  reservations.delete(key);
  if (reservation.release === null) reservation.controller.abort();
  else reservation.release();
}

function claimReservation(lockName, mode) {
  const key = mode + ' ' + lockName;
  const reservation = reservations.get(key);
  if (reservation === undefined || reservation.release === null) return null;
  reservations.delete(key);
  return reservation.release;
}

async function openEntry(name, mode, made) {
  const directory = await folder;
  const exclusive = mode === MODE.to_delete;
  // This worker's own unused open of the file would keep F's open out.
  if (exclusive) closeUnused(name);
  const lockMode = exclusive ? 'exclusive' : 'shared';
  const lockName = 'gpa-open ' + name;
  let release = claimReservation(lockName, lockMode);
  if (release === null) {
    release = await tryLock(lockName, lockMode);
    if (release === null) {
      reserve(lockName, lockMode);
      askForFile(name);
      return OPEN_BUSY;
    }
    dropReservation(lockName, lockMode);
  }
  // A file deleted by another tab between the look-up and the access handle
  // is looked up again (and made again, where the mode makes it).
  for (let tries = 0; tries < 10; ++tries) {
    let handle = null;
    try {
      handle = await directory.getFileHandle(name);
    } catch (error) {
      if (failure(error) !== 'NotFoundError' || mode === MODE.read_existing) {
        release();
        return OPEN_REFUSED;  // a directory of the name, or no file
      }
      try {
        handle = await directory.getFileHandle(name, { create: true });
        made.value = true;
      } catch (error2) {
        release();
        return OPEN_REFUSED;
      }
    }
    try {
      const access = await handle.createSyncAccessHandle(sharedAccess);
      const entry = new Entry(name, handle, access, release, exclusive);
      if (!reads(mode)) entry.keepRoom();
      if (!exclusive) entries.set(name, entry);
      return entry;
    } catch (error) {
      made.value = false;
      if (failure(error) === 'NoModificationAllowedError') {
        release();
        askForFile(name);
        return OPEN_BUSY;
      }
      if (failure(error) !== 'NotFoundError') {
        release();
        return OPEN_REFUSED;
      }
    }
  }
  release();
  return OPEN_REFUSED;
}

function open(namePointer, mode, createdPointer) {
  const name = nameAt(namePointer);
  const words = new Int32Array(bytes.buffer);
  const kept = entries.get(name);
  if (mode !== MODE.to_delete && kept !== undefined && !kept.wanted) {
    words[createdPointer >> 2] = 0;
    return addOpen(kept, mode);
  }
  return (async () => {
    const made = { value: false };
    const entry = await openEntry(name, mode, made);
    if (!(entry instanceof Entry)) return entry;
    words[createdPointer >> 2] = made.value ? 1 : 0;
    return addOpen(entry, mode);
  })();
}

function withOpen(handle, otherwise, use) {
  const open = opens.get(handle);
  if (open === undefined || open.entry.access === null) return otherwise;
  try {
    return use(open, open.entry.access);
  } catch (error) {
    return otherwise;
  }
}

const imports = {
  env: {
    gpa_page_read_input: waiting(readInput),
    gpa_page_write_output: writeOutput,
    gpa_page_exit: (status) => {
      throw new Exit(status);
    },
    gpa_page_now_ms: () => performance.now(),
    gpa_page_pause: waiting((ms) => new Promise((resolve) => setTimeout(() => resolve(0), ms))),

    gpa_page_open: waiting(open),

    gpa_page_read: (handle, pointer, size) =>
      withOpen(handle, 0, (open, access) => {
        const got = access.read(bytes.subarray(pointer, pointer + size), { at: open.position });
        open.position += got;
        return got;
      }),

    // An append open writes at the end of the file as it is now, whoever
    // wrote last; the others where their last write ended.
    gpa_page_write: (handle, pointer, size) =>
      withOpen(handle, 0, (open, access) => {
        const appends = open.mode === MODE.append || open.mode === MODE.to_delete;
        const at = appends ? access.getSize() : open.position;
        const put = access.write(bytes.subarray(pointer, pointer + size), { at });
        open.position = at + put;
        return put;
      }),

    gpa_page_seek: (handle, offset) =>
      withOpen(handle, 0, (open) => {
        open.position = offset;
        return 1;
      }),
    gpa_page_position: (handle) => withOpen(handle, -1, (open) => open.position),
    gpa_page_length: (handle) => withOpen(handle, -1, (open, access) => access.getSize()),
    gpa_page_cut: (handle, length) =>
      withOpen(handle, 0, (open, access) => {
        access.truncate(length);
        return 1;
      }),

    gpa_page_close: (handle) => {
      const open = opens.get(handle);
      if (open === undefined) return 0;
      opens.delete(handle);
      open.close();
      return 1;
    },

    gpa_page_lock: waiting((handle, namePointer, shared) => {
      const open = opens.get(handle);
      if (open === undefined) return LOCK.unsupported;
      const name = nameAt(namePointer);
      const known = (lock) => {
        if (lock === null) return LOCK.busy;
        open.lock = lock;
        for (const other of opens.values()) if (!reads(other.mode)) other.entry.keepRoom();
        const same = names(name, open);
        if (!(same instanceof Promise)) return same === 0 ? LOCK.deleted : LOCK.held;
        return same.then((answer) => (answer === 0 ? LOCK.deleted : LOCK.held));
      };
      // A lock kept from the last open of the program answers at once; but
      // at least every kYieldMs the worker lets its messages in first, so
      // that another tab's ask for the lock is heard during a long paste.
      const keptFor = () => {
        const kept = locks.get(name);
        if (kept === undefined || kept.users > 0 || kept.shared !== (shared !== 0) || kept.wanted) {
          return null;
        }
        kept.users = 1;
        return kept;
      };
      if (locks.has(name) && performance.now() - yieldedAt < kYieldMs) {
        const kept = keptFor();
        if (kept !== null) return known(kept);
      }
      return yieldNow().then(() => {
        const kept = keptFor();
        return kept !== null ? known(kept) : takeLock(name, shared !== 0).then(known);
      });
    }),

    gpa_page_names: waiting((namePointer, handle) => {
      const open = opens.get(handle);
      if (open === undefined) return -1;
      return names(nameAt(namePointer), open);
    }),

    gpa_page_remove: waiting((namePointer) => removeFile(nameAt(namePointer))),
  },

  wasi_snapshot_preview1: {
    args_sizes_get: (countPointer, sizePointer) => {
      const words = new Int32Array(bytes.buffer);
      words[countPointer >> 2] = arguments_.length;
      words[sizePointer >> 2] = arguments_.reduce((sum, a) => sum + text.encode(a).length + 1, 0);
      return 0;
    },
    args_get: (argvPointer, bufferPointer) => {
      const words = new Int32Array(bytes.buffer);
      let at = bufferPointer;
      arguments_.forEach((argument, i) => {
        const encoded = text.encode(argument);
        words[(argvPointer >> 2) + i] = at;
        bytes.set(encoded, at);
        bytes[at + encoded.length] = 0;
        at += encoded.length + 1;
      });
      return 0;
    },
    proc_exit: (status) => {
      throw new Exit(status);
    },
  },
};

// Whether `name` gives the file `open` has open now, as the browser tells
// (1 or 0), or -1 when it cannot tell: at once when the browser said so
// since the file's access handle was opened (it keeps the file under its
// name while that is open), a promise of the answer otherwise.
function names(name, open) {
  const entry = open.entry;
  if (entry.access !== null && entry.named.has(name)) return 1;
  return (async () => {
    try {
      const now = await (await folder).getFileHandle(name);
      const same = await now.isSameEntry(entry.handle);
      if (same && entry.access !== null) entry.named.add(name);
      return same ? 1 : 0;
    } catch (error) {
      const why = failure(error);
      return why === 'NotFoundError' || why === 'TypeMismatchError' ? 0 : -1;
    }
  })();
}

async function removeFile(name) {
  const directory = await folder;
  closeUnused(name);
  // Option F's own open of the file keeps every other open out with its Web
  // Lock: its access handle goes first, as an open file cannot be deleted.
  for (const open of opens.values()) {
    if (open.entry.name === name && open.entry.exclusive) open.entry.closeAccess();
  }
  try {
    await directory.getFileHandle(name);  // a directory of the name stays
  } catch (error) {
    return REMOVAL.refused;
  }
  try {
    await directory.removeEntry(name);
    return REMOVAL.done;
  } catch (error) {
    const why = failure(error);
    if (why === 'NoModificationAllowedError' || why === 'InvalidModificationError') {
      askForFile(name);
      return REMOVAL.busy;
    }
    return REMOVAL.refused;
  }
}

// --- Start -----------------------------------------------------------------

const program = fetch(new URL('gpa.wasm', self.location.href))
  .then((response) => {
    if (!response.ok) throw new Error('gpa.wasm: ' + response.status);
    return response.arrayBuffer();
  })
  .then((code) => WebAssembly.instantiate(code, imports));

onmessage = async (event) => {
  const message = event.data;
  if (message.type === 'input') {
    typed.push(new Uint8Array(message.bytes));
  } else if (message.type === 'end') {
    inputEnded = true;
  } else if (message.type === 'start') {
    try {
      const { instance } = await program;
      wasm = instance.exports;
      bytes = new Uint8Array(wasm.memory.buffer);
      asyncData = wasm.gpa_async_data();
      asyncDataSize = wasm.gpa_async_data_size();
      await folder;
    } catch (error) {
      postMessage({ type: 'failed', message: String(error) });
      return;
    }
    run(message.args || []);
    return;
  }
  if (wakeReader !== null && (typed.length > 0 || inputEnded)) {
    const wake = wakeReader;
    wakeReader = null;
    wake();
  }
};
