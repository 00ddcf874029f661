// The web console in a real browser against korvex3d with a simulated register: the page
// shows the register, a receipt made through the form is fiscalised and reaches the journal,
// and a refused receipt shows the register's reason. Each step leaves a screenshot.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { startBrowser, watchProblems } from './browser.mjs';
import { startService } from './service.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const program = process.env.KORVEX3D || path.join(here, '../../build/gateway/korvex3d');
const artifacts = process.env.ARTIFACTS || path.join(here, '../../build/browser-artifacts');
const settleMs = 30000;

describe('korvex3d web console', () => {
  let service;
  let browser;
  let page;
  let problems;

  async function screenshot(name) {
    await page.screenshot({ path: path.join(artifacts, `${name}.png`), fullPage: true });
  }

  // Fills the receipt form with one item and a cash payment, sends it, waits until it settles.
  async function makeReceipt(name, price, cash) {
    const item = page.locator('#receipt-items .item').first();
    await item.getByLabel('Name').fill(name);
    await item.getByLabel('Price, roubles').fill(price);
    await page.getByLabel('Cash').fill(cash);
    await page.getByRole('button', { name: 'Make the receipt' }).click();
    const outcome = page.locator('#receipt-outcome');
    await outcome.locator('p', { hasText: /^Receipt (fiscalised|failed)/ }).waitFor({ timeout: settleMs });
    const key = (await outcome.locator('.key').textContent()).replace('Idempotency key ', '');
    return { outcome: await outcome.textContent(), key };
  }

  function journalRow(key) {
    return page.locator(`#journal tbody tr[data-key="${key}"]`);
  }

  before(async () => {
    fs.mkdirSync(artifacts, { recursive: true });
    service = await startService(program);
    browser = await startBrowser();
    page = await browser.context.newPage();
    problems = watchProblems(page);
  });

  after(async () => {
    await browser?.stop();
    await service?.stop();
  });

  test('the page shows the simulated register with its identity, shift and fiscal drive', async () => {
    const response = await page.goto(service.url);
    assert.equal(response.headers()['content-type'], 'text/html; charset=utf-8');
    assert.match(response.headers()['content-security-policy'], /frame-ancestors 'none'/);
    const registers = await (await fetch(`${service.url}/v1/registers`)).json();
    const list = Array.isArray(registers) ? registers : registers.registers;
    const id = String(list[0].id);
    await page.locator('#registers tbody th', { hasText: id }).waitFor();
    await page.locator('#identity dt').first().waitFor();
    const detail = await (await fetch(`${service.url}/v1/registers/${encodeURIComponent(id)}`)).text();
    const serial = /"[a-z_]*serial[a-z_]*"\s*:\s*"([^"]+)"/i.exec(detail);
    assert.ok(serial, `the register reports no serial: ${detail}`);
    await page.locator('#register-view', { hasText: serial[1] }).waitFor();
    await screenshot('1-register');
  });

  test('a receipt made through the form appears in the journal as fiscalised', async () => {
    await page.getByRole('button', { name: 'Open the shift' }).click();
    await page.locator('#shift-outcome', { hasText: /Opening the shift: (Done|The register refused: the shift is open)/ }).waitFor({ timeout: settleMs });
    await screenshot('2-shift-opened');
    const { outcome, key } = await makeReceipt('Чай чёрный «Байкал»', '150.00', '200.00');
    assert.match(outcome, /Receipt fiscalised: fiscal document \d+/);
    await screenshot('3-receipt-fiscalised');
    await journalRow(key).locator('text=fiscalised').waitFor({ timeout: settleMs });
    await screenshot('4-journal-fiscalised');
  });

  test('a refused receipt shows the register\'s reason in words', async () => {
    const { outcome, key } = await makeReceipt('Хлеб', '150.00', '10.00');
    assert.match(outcome, /Receipt failed: .*payments are short/);
    await screenshot('5-receipt-refused');
    await page.getByLabel('State', { exact: true }).selectOption('failed');
    await page.getByRole('button', { name: 'Show', exact: true }).click();
    await journalRow(key).locator('td', { hasText: /payments are short/ }).waitFor({ timeout: settleMs });
    await screenshot('6-journal-failed');
  });

  test('the X-report and closing the shift say how they went, and the shift then shows closed', async () => {
    await page.getByRole('button', { name: 'X-report' }).click();
    await page.locator('#shift-outcome', { hasText: /^X-report: Done/ }).waitFor({ timeout: settleMs });
    await page.getByRole('button', { name: 'Close the shift' }).click();
    await page.locator('#shift-outcome', { hasText: /^Closing the shift: Done/ }).waitFor({ timeout: settleMs });
    await page.locator('#state dd', { hasText: /^closed$/ }).waitFor({ timeout: settleMs });
    await screenshot('7-shift-closed');
  });

  test('every field has a label, and the control reached with Tab shows a focus ring', async () => {
    const unlabelled = await page.evaluate(() => [...document.querySelectorAll('input, select, textarea')]
      .filter((field) => !field.closest('[hidden]') && field.labels.length === 0)
      .map((field) => field.id || field.name));
    assert.deepEqual(unlabelled, []);
    await page.getByLabel('Cash').click();
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
      const style = getComputedStyle(document.activeElement);
      return { id: document.activeElement.id, outline: `${style.outlineStyle} ${style.outlineWidth}` };
    });
    assert.deepEqual(focused, { id: 'pay-credit', outline: 'solid 3px' });
  });

  test('on a narrow screen the page needs no sideways scrolling', async () => {
    await page.setViewportSize({ width: 375, height: 800 });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    await screenshot('8-narrow');
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than a phone's screen`);
    await page.setViewportSize({ width: 1280, height: 900 });
  });

  test('the page ran with no script error and no Content-Security-Policy violation', () => {
    assert.deepEqual(problems.filter((problem) => !/Failed to load resource/.test(problem)), []);
  });
});

describe('korvex3d web console with a token', () => {
  const token = 'console-test-token-42';
  let service;
  let browser;
  let page;

  before(async () => {
    fs.mkdirSync(artifacts, { recursive: true });
    service = await startService(program, [], { KORVEX3D_TOKEN: token });
    browser = await startBrowser();
    page = await browser.context.newPage();
  });

  after(async () => {
    await browser?.stop();
    await service?.stop();
  });

  test('asks for the token, refuses a wrong one, and keeps the right one for the tab only', async () => {
    await page.goto(service.url);
    const input = page.getByLabel('Token');
    await input.waitFor();
    await page.screenshot({ path: path.join(artifacts, '9-token-asked.png'), fullPage: true });
    await input.fill('wrong');
    await input.press('Enter');
    await page.locator('#token-error', { hasText: 'did not accept' }).waitFor();
    await input.fill(token);
    await input.press('Enter');
    await page.locator('#registers tbody th').first().waitFor();
    await page.screenshot({ path: path.join(artifacts, '10-token-accepted.png'), fullPage: true });
    const kept = await page.evaluate(() => ({
      session: Object.values(sessionStorage),
      local: localStorage.length,
      cookies: document.cookie,
    }));
    assert.deepEqual(kept, { session: [token], local: 0, cookies: '' });
  });
});
