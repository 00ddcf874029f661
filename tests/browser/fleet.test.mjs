// Head office's console in a real browser against a real nats-server hub and three shops with two
// registers each: every register shows with its serial, an alert comes when a register stops
// answering and goes when it answers again, a call sent from a register's page shows its result,
// and the chart's last hour counts the receipts made here. Each step leaves a screenshot.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startBrowser, watchProblems } from './browser.mjs';
import { serialOf, startConsole, startHub, startShops } from './fleet.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = path.join(here, '../../build');
const fleetProgram = process.env.KORVEX3_FLEET || path.join(build, 'fleet/korvex3-fleet');
const korvex3d = process.env.KORVEX3D || path.join(build, 'gateway/korvex3d');
const simulator = process.env.KORVEX3_SIM || path.join(build, 'sim/korvex3-sim');
const artifacts = process.env.ARTIFACTS || path.join(build, 'browser-artifacts');
// Set to a path (docs/fleet/console.png) to renew the picture the fleet's document shows.
const docsShot = process.env.DOCS_SCREENSHOT;
const settleMs = 30000;
const shopHealthEvery = 1;

describe('head office console', () => {
  let hub;
  let console_;
  let shops = [];
  let browser;
  let page;
  let problems;

  async function screenshot(name, on = page) {
    await on.screenshot({ path: path.join(artifacts, `fleet-${name}.png`), fullPage: true });
  }

  const row = (shop, register) => page.locator(`#registers tr.register[data-key="${shop}/${register}"]`);

  before(async () => {
    fs.mkdirSync(artifacts, { recursive: true });
    hub = await startHub();
    console_ = await startConsole(fleetProgram, hub.url, 10);
    shops = await startShops({ korvex3d, simulator, hubUrl: hub.url, count: 3, healthEvery: shopHealthEvery });
    browser = await startBrowser();
    page = await browser.context.newPage();
    problems = watchProblems(page);
  });

  after(async () => {
    await browser?.stop();
    for (const shop of shops)
      await shop.stop();
    await console_?.stop();
    await hub?.stop();
  });

  test('the page shows all six registers by shop with their serials', async () => {
    const response = await page.goto(console_.url);
    assert.match(response.headers()['content-security-policy'], /script-src 'self'/);
    for (const shop of ['S1', 'S2', 'S3']) {
      await page.locator(`#registers tbody[data-shop="${shop}"]`).waitFor({ timeout: settleMs });
      for (const register of ['r1', 'r2'])
        await row(shop, register).getByText(serialOf(shop, register)).waitFor({ timeout: settleMs });
    }
    assert.equal(await page.locator('#registers tr.register').count(), 6);
    // Each shift was opened before the test, maybe after the shop's first reading; when, the
    // register does not say.
    await row('S1', 'r1').locator('td[data-label="Shift"]').getByText('open', { exact: true }).waitFor({ timeout: settleMs });
    await page.locator('#registers-count', { hasText: '6 registers match' }).waitFor();
    await screenshot('1-chain');
  });

  test('filtering by serial finds the one register', async () => {
    await page.getByLabel('Serial').fill(serialOf('S2', 'r2'));
    await page.getByLabel('Serial').press('Enter');
    await page.locator('#registers-count', { hasText: '1 register match' }).waitFor({ timeout: settleMs });
    assert.equal(await page.locator('#registers tr.register').count(), 1);
    await row('S2', 'r2').waitFor();
    await page.getByLabel('Serial').fill('');
    await page.getByRole('button', { name: 'Filter' }).click();
    await page.locator('#registers-count', { hasText: '6 registers match' }).waitFor({ timeout: settleMs });
  });

  test('an alert appears when a register stops answering and clears when it answers again', async () => {
    await shops[1].silence('r1');
    const state = row('S2', 'r1').locator('td[data-label="State"]');
    await state.getByText('alert').waitFor({ timeout: settleMs });
    await row('S2', 'r1').getByText('the register does not answer').waitFor();
    await page.locator('#states .state-alert .count', { hasText: /^1$/ }).waitFor({ timeout: settleMs });
    await screenshot('2-alert');
    await shops[1].answer('r1');
    await state.getByText('fine').waitFor({ timeout: settleMs });
    await page.locator('#states .state-alert .count', { hasText: /^0$/ }).waitFor({ timeout: settleMs });
    await screenshot('3-alert-cleared');
  });

  test('the chart counts the receipts made in the last hour', async () => {
    await shops[0].receipts('r1', 3);
    await shops[2].receipts('r2', 4);
    const totals = page.locator('#chart-totals');
    await page.waitForFunction(() => document.getElementById('chart-totals').dataset.lastHour === '7', null,
      { timeout: settleMs });
    assert.match(await totals.textContent(), /7 in the last hour/);
    const bars = await page.locator('#chart rect.bar').evaluateAll((nodes) => nodes.map((bar) => Number(bar.dataset.receipts)));
    assert.equal(bars.length, 24);
    assert.equal(bars[bars.length - 1], 7);
    await page.getByLabel('Shop (empty: the whole chain)').fill('S3');
    await page.getByLabel('Shop (empty: the whole chain)').press('Enter');
    await totals.getByText(/Shop S3: 4 receipts in the last 24 hours, 4 in the last hour/).waitFor({ timeout: settleMs });
    await page.getByLabel('Shop (empty: the whole chain)').fill('');
    await page.getByLabel('Shop (empty: the whole chain)').press('Enter');
    await screenshot('4-chart');
    if (docsShot)
      await page.screenshot({ path: docsShot, fullPage: true });
  });

  test("a call sent from a register's page shows its result", async () => {
    await row('S1', 'r2').getByRole('link', { name: 'r2' }).click();
    await page.locator('#register-title', { hasText: 'Register S1/r2' }).waitFor();
    await page.locator('#register-health').getByText(serialOf('S1', 'r2')).waitFor({ timeout: settleMs });
    await page.getByLabel('Call name').fill('state');
    await page.getByLabel('Input of the call, or the receipt (JSON object)').fill('{}');
    await page.getByRole('button', { name: 'Send the job' }).click();
    const outcome = page.locator('#job-outcome');
    await outcome.getByText(/: done\.$/).waitFor({ timeout: settleMs });
    assert.match(await outcome.textContent(), /result 0/);
    const result = JSON.parse(await outcome.locator('pre').textContent());
    assert.equal(result.shop, 'S1');
    assert.equal(result.register, 'r2');
    assert.equal(result.result, 0);
    await page.locator('#register-results tbody tr').first().waitFor({ timeout: settleMs });
    await screenshot('5-job-result');
  });

  test('on a narrow screen each register stands as a card with its labels', async () => {
    await page.goto(`${console_.url}/#`);
    await page.setViewportSize({ width: 380, height: 800 });
    await row('S1', 'r1').waitFor({ timeout: settleMs });
    // The narrow layout applies once the page has laid itself out again at the new width. The cell
    // is looked up on every try: a live update redraws the rows, and an old cell has no style.
    await page.waitForFunction(() => {
      const td = document.querySelector('#registers tr.register[data-key="S1/r1"] td[data-label="State"]');
      return td !== null && getComputedStyle(td, '::before').content === '"State: "';
    }, null, { timeout: settleMs });
    assert.equal(await page.locator('#registers thead').isVisible(), false);
    await screenshot('6-narrow');
    await page.setViewportSize({ width: 1280, height: 900 });
  });

  test('with a token the page asks for it once, then shows the chain and follows it live', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'korvex3-fleet-token-'));
    const tokenFile = path.join(folder, 'token');
    fs.writeFileSync(tokenFile, 'head-office-secret\n');
    const guarded = await startConsole(fleetProgram, hub.url, 10, ['--token-file', tokenFile]);
    const tab = await browser.context.newPage();
    const tabProblems = watchProblems(tab);
    try {
      await tab.goto(guarded.url);
      await tab.getByLabel('Bearer token (kept in this tab only)').fill('head-office-secret');
      await tab.getByRole('button', { name: 'Use it' }).click();
      await tab.locator('#registers-count', { hasText: '6 registers match' }).waitFor({ timeout: settleMs });
      await tab.locator('#live', { hasText: /^Live: updated/ }).waitFor({ timeout: settleMs });
      assert.equal(await tab.locator('#token-form').isVisible(), false);
      await screenshot('7-token', tab);
    } finally {
      await tab.close();
      await guarded.stop();
      fs.rmSync(folder, { recursive: true, force: true });
    }
    // The refusals before the token was given are the only complaints.
    assert.deepEqual(tabProblems.filter((problem) => !problem.includes('401')), []);
  });

  test('no script error and no policy violation', () => {
    assert.deepEqual(problems, []);
  });
});
