#!/usr/bin/env node
// node bench/web_bench.mjs PAGE NATIVE [ADDITIONS] [RUNS]: the web page's
// figures beside the native program's, in one run.
//
//   - ADDITIONS (default 20000) additions pasted at once into the page's
//     console (each "a", a grade and hours, then "g"), timed from the paste
//     to the page's "The program has ended."; and the same input given to
//     the NATIVE program (the build for this machine) as a file, timed from
//     its start to its end. RUNS (default 3) of each, in fresh folders and
//     a fresh browser profile on disk each; the median is shown.
//   - Start-up: a reload of the page to its first prompt on the screen,
//     the median of 9 reloads.
//   - Sizes: gpa.wasm and the whole page folder, gzipped (level 9).
//
// Chromium is GPA_CHROMIUM or chromium on PATH; playwright-core comes from
// web/node_modules.
import childProcess from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { serve } = await import(path.join(root, 'web', 'serve.mjs'));

const [pageArg, nativeArg, additionsArg, runsArg] = process.argv.slice(2);
if (!pageArg || !nativeArg) {
  console.error('usage: node bench/web_bench.mjs PAGE NATIVE [ADDITIONS] [RUNS]');
  process.exit(2);
}
const pageFolder = path.resolve(pageArg);
const native = path.resolve(nativeArg);
const additions = Number(additionsArg || 20000);
const runs = Number(runsArg || 3);

function chromiumPath() {
  if (process.env.GPA_CHROMIUM) return process.env.GPA_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH, and GPA_CHROMIUM names none');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const input = 'a\n85\n3\n'.repeat(additions) + 'g\n';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'gpa-web-bench-'));
const inputFile = path.join(scratch, 'input');
fs.writeFileSync(inputFile, input);

function nativeRun() {
  const folder = fs.mkdtempSync(path.join(scratch, 'native-'));
  const started = process.hrtime.bigint();
  childProcess.execFileSync(native, [], {
    cwd: folder,
    stdio: [fs.openSync(inputFile, 'r'), 'ignore', 'inherit'],
  });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (fs.readFileSync(path.join(folder, 'HOURS'), 'latin1').length !== 2 * additions) {
    throw new Error('the native program did not make every addition');
  }
  return ms;
}

const server = await serve(pageFolder);
const site = `http://127.0.0.1:${server.address().port}/`;
const flags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

async function withBrowser(use) {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath(), args: flags });
  try {
    return await use(context);
  } finally {
    await context.close();
  }
}

const prompted = () => {
  const buffer = window.gpaTerminal.buffer.active;
  for (let i = 0; i < buffer.length; ++i) {
    if (buffer.getLine(i).translateToString(true).startsWith('Input option')) return performance.now();
  }
  return false;
};

async function pageRun() {
  return withBrowser(async (context) => {
    const tab = await context.newPage();
    await tab.goto(site);
    await tab.waitForFunction(prompted, null, { polling: 5 });
    const ms = await tab.evaluate(
      (text) =>
        new Promise((resolve) => {
          const ended = document.getElementById('ended');
          const started = performance.now();
          new MutationObserver(() => {
            if (!ended.hidden) resolve(performance.now() - started);
          }).observe(ended, { attributes: true });
          window.gpaTerminal.paste(text);
        }),
      input,
    );
    const hours = await tab.evaluate(async () => {
      const folder = await navigator.storage.getDirectory();
      return (await (await folder.getFileHandle('HOURS')).getFile()).size;
    });
    if (hours !== 2 * additions) throw new Error(`the page made ${hours / 2} additions`);
    return ms;
  });
}

async function startUps() {
  return withBrowser(async (context) => {
    const tab = await context.newPage();
    await tab.goto(site);
    await tab.waitForFunction(prompted, null, { polling: 5 });
    const times = [];
    for (let i = 0; i < 9; ++i) {
      await tab.reload();
      times.push(await (await tab.waitForFunction(prompted, null, { polling: 'raf' })).jsonValue());
    }
    return times;
  });
}

const nativeTimes = [];
const pageTimes = [];
for (let i = 0; i < runs; ++i) {
  nativeTimes.push(nativeRun());
  pageTimes.push(await pageRun());
}
const startTimes = await startUps();
server.close();

const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
const wasm = gzipped(path.join(pageFolder, 'gpa.wasm'));
let whole = 0;
const parts = [];
for (const name of fs.readdirSync(pageFolder).sort()) {
  const size = gzipped(path.join(pageFolder, name));
  whole += size;
  parts.push(`${name} ${size}`);
}
fs.rmSync(scratch, { recursive: true, force: true });

const round = (ms) => ms.toFixed(0);
console.log(`${additions} pasted additions: page ${round(median(pageTimes))} ms ` +
  `(${pageTimes.map(round).join(', ')}), native ${round(median(nativeTimes))} ms ` +
  `(${nativeTimes.map(round).join(', ')}): ${(median(pageTimes) / median(nativeTimes)).toFixed(1)} times`);
console.log(`start-up to the first prompt on a reload: ${round(median(startTimes))} ms ` +
  `(${Math.round(Math.min(...startTimes))} to ${Math.round(Math.max(...startTimes))})`);
console.log(`gzipped: gpa.wasm ${wasm} bytes, the whole page ${whole} bytes (${parts.join(', ')})`);
