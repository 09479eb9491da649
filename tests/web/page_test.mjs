// The page in a real browser (headless Chromium, driven by playwright-core):
// its console through xterm.js against the native program on a terminal,
// its files across a reload, four tabs adding at once, a tab running option
// F in a loop beside two adding, tabs closed in the middle of an addition,
// and the saving and loading of the files.
//
//   GPA_WEB_PAGE=build-web/page GPA_NATIVE=build/gpa node --test tests/web/page_test.mjs
//
// GPA_NATIVE is the program built for this machine, which the screen is
// compared with; Chromium is GPA_CHROMIUM or chromium on PATH. Each test has
// a browser profile of its own, on disk as a user's is.
import assert from 'node:assert/strict';
import childProcess from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import test, { after } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const require = createRequire(path.join(root, 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { serve } = await import(path.join(root, 'web', 'serve.mjs'));

const pageFolder = path.resolve(process.env.GPA_WEB_PAGE || path.join(root, 'build-web', 'page'));
const nativeProgram = path.resolve(process.env.GPA_NATIVE || path.join(root, 'build', 'gpa'));

function chromiumPath() {
  if (process.env.GPA_CHROMIUM) return process.env.GPA_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (Debian: chromium), and GPA_CHROMIUM names none');
}

const kFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const server = await serve(pageFolder);
const site = `http://127.0.0.1:${server.address().port}/`;
after(() => server.close());

// A browser with a profile of its own on disk, for one test.
async function browser(t) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gpa-web-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    args: kFlags,
    acceptDownloads: true,
  });
  t.after(async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  return context;
}

// The text of the page's terminal, every line of it, trailing blanks cut.
async function screen(tab) {
  return tab.evaluate(() => {
    const buffer = window.gpaTerminal.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; ++i) lines.push(buffer.getLine(i).translateToString(true));
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    return lines;
  });
}

// Waits until `count` lines of the screen in all start with `prompt`, and
// the last line is that prompt, waiting for an answer.
async function waitForPrompt(tab, prompt, count = 1) {
  await tab.waitForFunction(
    ([text, times]) => {
      const buffer = window.gpaTerminal.buffer.active;
      let seen = 0;
      let last = '';
      for (let i = 0; i < buffer.length; ++i) {
        const line = buffer.getLine(i).translateToString(true).trimEnd();
        if (line !== '') last = line;
        if (line.startsWith(text)) ++seen;
      }
      return seen >= times && last === text;
    },
    [prompt, count],
    { timeout: 60000, polling: 10 },
  );
}

async function openPage(context) {
  const tab = await context.newPage();
  await tab.goto(site);
  await waitForPrompt(tab, 'Input option');
  return tab;
}

// The files of the site's storage, read under the lock of HOURS that every
// addition of every tab takes, as the page's Save does.
async function siteFiles(tab) {
  return tab.evaluate(async () => {
    const folder = await navigator.storage.getDirectory();
    const files = {};
    await navigator.locks.request('gpa-lock HOURS', { mode: 'shared' }, async () => {
      for (const name of ['HOURS', 'GPTS', 'GPA']) {
        try {
          files[name] = await (await (await folder.getFileHandle(name)).getFile()).text();
        } catch (error) {
          files[name] = null;
        }
      }
    });
    return files;
  });
}

function records(text) {
  if (text === null || text === '') return [];
  assert.match(text, /^(\d+ )*$/, 'whole records only');
  return text.trim().split(' ').map(Number);
}

// Runs the native program on a terminal (util-linux's script gives it a
// pseudo-terminal, which echoes what is typed), typing each line once its
// prompt is shown: the bytes the terminal shows.
function nativeOnATerminal(lines, folder) {
  return new Promise((resolve, reject) => {
    const child = childProcess.spawn('script', ['-qfec', nativeProgram, '/dev/null'], {
      cwd: folder,
      env: { ...process.env, TERM: 'xterm' },
    });
    let shown = Buffer.alloc(0);
    let next = 0;
    let typedAt = 0;
    child.stdout.on('data', (chunk) => {
      shown = Buffer.concat([shown, chunk]);
      // A prompt ends the output with a space, after what was typed last.
      if (next < lines.length && shown.length > typedAt && shown.toString('latin1').endsWith(' ')) {
        typedAt = shown.length + lines[next].length + 2;
        child.stdin.write(lines[next++] + '\n');
      }
    });
    child.on('error', reject);
    child.on('close', () => resolve(shown));
  });
}

// What a terminal shows for `bytes`: the same xterm.js, its screen as text.
async function rendered(context, bytes) {
  const tab = await context.newPage();
  await tab.goto(site + 'xterm.css');
  await tab.setContent('<div id="t"></div>');
  await tab.addScriptTag({ url: site + 'xterm.js' });
  const lines = await tab.evaluate(async (latin1) => {
    const terminal = new Terminal({ rows: 30, cols: 80, scrollback: 10000 });
    terminal.open(document.getElementById('t'));
    const data = Uint8Array.from(latin1, (c) => c.charCodeAt(0));
    await new Promise((resolve) => terminal.write(data, resolve));
    const buffer = terminal.buffer.active;
    const text = [];
    for (let i = 0; i < buffer.length; ++i) text.push(buffer.getLine(i).translateToString(true));
    while (text.length > 0 && text[text.length - 1] === '') text.pop();
    return text;
  }, bytes.toString('latin1'));
  await tab.close();
  return lines;
}

const kSession = ['a', '85', '3', 'a', '92', '4', 'b', 'c', 'e', '25', '7', 'c', 'd', 'x'];

test("a session's screen through xterm is the native program's on a terminal", async (t) => {
  const context = await browser(t);
  const tab = await openPage(context);
  assert.equal(await tab.locator('.xterm-accessibility-tree').count(), 1, 'screen-reader mode on');
  for (const line of kSession) {
    const before = (await screen(tab)).length;
    await tab.keyboard.type(line);
    await tab.keyboard.press('Enter');
    if (line !== 'x') {
      await tab.waitForFunction((n) => window.gpaTerminal.buffer.active.length >= n, before);
      await tab.waitForFunction(() => {
        const buffer = window.gpaTerminal.buffer.active;
        let last = '';
        for (let i = 0; i < buffer.length; ++i) {
          const text = buffer.getLine(i).translateToString(false);
          if (text.trim() !== '') last = text;
        }
        return /(option|grade|hours|value) $/.test(last.trimEnd() + ' ');
      });
    }
  }
  await tab.getByText('The program has ended.').waitFor();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'gpa-web-native-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const native = await rendered(context, await nativeOnATerminal(kSession, folder));
  assert.deepEqual(await screen(tab), native);
  // The same files, byte for byte.
  const files = await siteFiles(tab);
  for (const name of ['HOURS', 'GPTS', 'GPA']) {
    assert.equal(files[name], fs.readFileSync(path.join(folder, name), 'latin1'), name);
  }
  // The page says the program ended, and starts it again.
  await tab.getByRole('button', { name: 'Start again' }).click();
  await waitForPrompt(tab, 'Input option', 9);
});

test('a reload keeps the files', async (t) => {
  const context = await browser(t);
  let tab = await openPage(context);
  await tab.keyboard.type('a\n85\n3\n'.replace(/\n/g, '\r'));
  await waitForPrompt(tab, 'Input option', 2);
  await tab.reload();
  await waitForPrompt(tab, 'Input option');
  await tab.keyboard.type('c\r');
  await waitForPrompt(tab, 'Input option', 2);
  const shown = await screen(tab);
  assert.deepEqual(shown.slice(shown.indexOf('Hours'), shown.indexOf('Hours') + 3), ['Hours', '', '3 ']);
  assert.deepEqual(await siteFiles(tab), { HOURS: '3 ', GPTS: '9 ', GPA: null });
  tab = await openPage(context);  // a second tab sees them as well
  assert.deepEqual(await siteFiles(tab), { HOURS: '3 ', GPTS: '9 ', GPA: null });
});

test('four tabs adding 200 courses each at once leave 800 records, paired', async (t) => {
  const context = await browser(t);
  const courses = [
    ['95', '1', 1, 4],
    ['85', '2', 2, 6],
    ['75', '3', 3, 6],
    ['65', '4', 4, 4],
  ];
  const tabs = await Promise.all(courses.map(() => openPage(context)));
  // Each tab's additions pasted at once, read as type-ahead.
  await Promise.all(
    tabs.map((tab, i) =>
      tab.evaluate(
        ([grade, hours]) => window.gpaTerminal.paste(`a\n${grade}\n${hours}\n`.repeat(200) + 'g\n'),
        courses[i],
      ),
    ),
  );
  for (const tab of tabs) await tab.getByText('The program has ended.').waitFor({ timeout: 120000 });
  for (const tab of tabs) {
    const shown = (await screen(tab)).join('\n');
    assert.equal(shown.split('Input hours').length - 1, 200, 'every addition was made');
    assert.equal(shown.indexOf('Unable'), -1);
  }
  const files = await siteFiles(tabs[0]);
  const hours = records(files.HOURS);
  const points = records(files.GPTS);
  assert.equal(hours.length, 800);
  assert.equal(points.length, 800);
  const pairs = new Map();
  hours.forEach((h, i) => pairs.set(`${h} ${points[i]}`, (pairs.get(`${h} ${points[i]}`) || 0) + 1));
  assert.deepEqual(
    Object.fromEntries(pairs),
    Object.fromEntries(courses.map(([, , h, p]) => [`${h} ${p}`, 200])),
  );
});

// Option F again and again in one tab, started first, and 200 additions
// pasted into each of two others: the additions get the files between F's
// rounds while F keeps going, instead of waiting for all of them (and giving
// up after the wait), and none ends with a message.
test("a tab running option F again and again lets the additions of two others in", async (t) => {
  const context = await browser(t);
  const deleting = await openPage(context);
  const adding = [await openPage(context), await openPage(context)];
  const rounds = 1000;
  await deleting.evaluate((n) => window.gpaTerminal.paste('f\n'.repeat(n) + 'g\n'), rounds);
  await waitForPrompt(deleting, 'Input option', 20);
  for (const tab of adding) {
    await tab.evaluate(() => window.gpaTerminal.paste('a\n85\n3\n'.repeat(200) + 'g\n'));
  }
  await deleting.getByText('The program has ended.').waitFor({ timeout: 120000 });
  const additions = async (tab) => (await screen(tab)).join('\n').split('Input hours').length - 1;
  const during = [await additions(adding[0]), await additions(adding[1])];
  for (const tab of adding) {
    await tab.getByText('The program has ended.').waitFor({ timeout: 120000 });
    const shown = (await screen(tab)).join('\n');
    assert.equal(shown.indexOf('Unable'), -1, 'an addition gave up');
    assert.equal(shown.split('Input hours').length - 1, 200, 'every addition was made');
  }
  assert.ok(during[0] + during[1] > 0, 'no addition was made while option F ran');
  const files = await siteFiles(deleting);
  assert.equal(records(files.HOURS).length, records(files.GPTS).length);
  console.log(`${rounds} rounds of F: ${during.join(' and ')} of the other tabs' 200 additions made meanwhile`);
});

test('a tab closed right after the Enter of an addition keeps both records or neither', async (t) => {
  const context = await browser(t);
  let shown = 0;  // additions whose menu had come back before the close
  let kept = 0;  // additions whose records are there
  let records_before = 0;
  for (let round = 0; round < 20; ++round) {
    const tab = await openPage(context);
    await tab.keyboard.type('a\r85\r3');
    await tab.keyboard.press('Enter');
    // Closed at once, or a little later: the menu may or may not be back.
    const delay = [0, 0, 1, 2, 5, 10, 20, 50][round % 8];
    if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
    const menuBack = (await screen(tab)).filter((line) => line.startsWith('Input option')).length === 2;
    await tab.close();
    const check = await openPage(context);
    const files = await siteFiles(check);
    await check.close();
    const hours = records(files.HOURS);
    const points = records(files.GPTS);
    assert.equal(hours.length, points.length, `round ${round}: both records or neither`);
    assert.ok(hours.length - records_before <= 1, `round ${round}: one addition at most`);
    if (menuBack) {
      ++shown;
      assert.equal(hours.length, records_before + 1, `round ${round}: the menu came back`);
    }
    kept += hours.length - records_before;
    records_before = hours.length;
  }
  console.log(`20 tabs closed: ${shown} after the menu came back; ${kept} additions kept`);
});

test('saving and loading the files keeps their bytes', async (t) => {
  const context = await browser(t);
  const tab = await openPage(context);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'gpa-web-files-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  // Files with every byte, CR LF pairs and a Ctrl-Z among them, loaded, then
  // listed and saved again.
  const everyByte = Buffer.from(Array.from({ length: 256 }, (_, i) => i));
  const given = { HOURS: Buffer.from('3 4 \r\n0 '), GPTS: everyByte, GPA: Buffer.from('2.92') };
  for (const [name, bytes] of Object.entries(given)) {
    fs.writeFileSync(path.join(folder, name), bytes);
    const chooser = tab.waitForEvent('filechooser');
    await tab.locator(`[data-load="${name}"]`).click();
    await (await chooser).setFiles(path.join(folder, name));
    await tab.getByText(`${name} loaded (${bytes.length} bytes).`).waitFor();
  }
  for (const [name, bytes] of Object.entries(given)) {
    const download = tab.waitForEvent('download');
    await tab.locator(`[data-save="${name}"]`).click();
    const saved = path.join(folder, `saved-${name}`);
    await (await download).saveAs(saved);
    assert.deepEqual(fs.readFileSync(saved), bytes, name);
  }
  // The program lists the loaded GPA as the console program does.
  await tab.locator('#console').click();
  await tab.keyboard.type('d\r');
  await waitForPrompt(tab, 'Input option', 2);
  assert.ok((await screen(tab)).includes('2.92'));
});
