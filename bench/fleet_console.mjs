// Head office's console with a chain of 10,000 registers: the health bucket filled with synthetic
// entries, then in headless Chromium the time until the page's first view is drawn (the counts
// by state and the first page of registers) and until filtering to one serial shows just that
// register. Run with `make fleet-console-bench`; the target is under 2 s for the first view.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startBrowser } from '../tests/browser/browser.mjs';
import { startConsole, startHub } from '../tests/browser/fleet.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = process.env.BUILD || path.join(here, '../build-bench');
const fleetProgram = path.join(build, 'fleet/korvex3-fleet');
const fill = path.join(build, 'bench/bench_fleet_fill');
const registers = Number(process.env.REGISTERS || 10000);
const runs = 5;

const hub = await startHub();
let console_;
let browser;
try {
  execFileSync(fleetProgram, ['--server', hub.url, 'setup'], { stdio: 'pipe' });
  execFileSync(fill, [hub.url, String(registers)], { stdio: 'pipe' });
  console_ = await startConsole(fleetProgram, hub.url, 60);
  browser = await startBrowser();
  const page = await browser.context.newPage();
  // The console has read the whole bucket before anything is timed.
  await page.goto(console_.url);
  await page.locator('#registers-count', { hasText: `${registers} registers match` }).waitFor({ timeout: 60000 });

  const firstView = [];
  const filtered = [];
  for (let run = 0; run < runs; ++run) {
    await page.goto('about:blank');
    const started = Date.now();
    await page.goto(console_.url);
    await page.locator('#registers-count', { hasText: `${registers} registers match` }).waitFor({ timeout: 60000 });
    await page.locator('#states li').first().waitFor();
    firstView.push(Date.now() - started);

    const serial = `SN${100000000 + Math.floor(registers * (run + 0.5) / runs)}`;
    const filterStarted = Date.now();
    await page.getByLabel('Serial').fill(serial);
    await page.getByLabel('Serial').press('Enter');
    await page.locator('#registers-count', { hasText: /^1 register match$/ }).waitFor({ timeout: 60000 });
    const cells = await page.locator('#registers tr.register td[data-label="Serial"]').allTextContents();
    if (cells.length !== 1 || cells[0] !== serial)
      throw new Error(`filtering to ${serial} showed ${JSON.stringify(cells)}`);
    filtered.push(Date.now() - filterStarted);
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`registers in the bucket: ${registers}`);
  console.log(`first view drawn: median ${median(firstView)} ms, worst ${Math.max(...firstView)} ms (target < 2000 ms)`);
  console.log(`filtered to one serial: median ${median(filtered)} ms, worst ${Math.max(...filtered)} ms`);
} finally {
  await browser?.stop();
  await console_?.stop();
  await hub.stop();
}
