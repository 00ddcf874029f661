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

  test('a journal with no receipt reads as a calm note, and the page\'s own reads are no queued job', async () => {
    const note = page.locator('#journal-empty');
    await note.waitFor();
    assert.match(await note.textContent(), /^No receipts yet/);
    const colours = await page.evaluate(() => ({
      note: getComputedStyle(document.getElementById('journal-empty')).color,
      bad: getComputedStyle(document.getElementById('journal-problem')).color,
      alert: document.getElementById('journal-problem').offsetParent !== null,
    }));
    assert.notEqual(colours.note, colours.bad);
    assert.equal(colours.alert, false);
    // Showing the register reads it through the service's queue, then reads the queue: the
    // page's own reads must not be listed there as jobs, however the two meet.
    for (let round = 0; round < 5; ++round) {
      const queueRead = page.waitForResponse((response) => response.url().endsWith('/queue'));
      await page.getByRole('button', { name: /^Show register/ }).first().click();
      await (await queueRead).finished();
      await page.waitForTimeout(100);
      assert.equal(await page.locator('#queue').textContent(), 'Nothing is waiting.');
    }
    await screenshot('empty-journal');
  });

  test('amounts typed in roubles reach the service exactly in 1/10000, and the payment follows the total', async () => {
    const item = page.locator('#receipt-items .item').first();
    const cases = [
      ['150.00', '1', 1500000, 10000, '150.00'],
      ['1 500,25', '2', 15002500, 20000, '3000.50'],
      ['0.1', '0.3', 1000, 3000, '0.03'],
      ['19.9999', '1.5', 199999, 15000, '30.00'],
    ];
    for (const [price, quant, priceUnits, quantUnits, total] of cases) {
      await item.getByLabel('Price, roubles').fill(price);
      await item.getByLabel('Quantity').fill(quant);
      assert.equal(await page.locator('#receipt-total').textContent(), `Total ${total} ₽`);
      assert.equal(await page.getByLabel('Cash').inputValue(), total, `cash for ${price} x ${quant}`);
      const request = page.waitForRequest((r) => r.method() === 'POST' && r.url().endsWith('/receipts'));
      await page.getByRole('button', { name: 'Make the receipt' }).click();
      const posted = await request;
      assert.equal(posted.headers()['content-type'], 'application/json');
      assert.deepEqual(posted.postDataJSON().items.map((i) => [i.price, i.quant]), [[priceUnits, quantUnits]]);
      await page.locator('#receipt-outcome p', { hasText: /^Receipt (fiscalised|failed)/ }).waitFor({ timeout: settleMs });
    }
    await item.getByLabel('Price, roubles').fill('0.00005');
    await page.getByRole('button', { name: 'Make the receipt' }).click();
    await page.locator('#receipt-outcome', { hasText: 'The price of item 1 has a part below 0.0001' }).waitFor();
    await screenshot('fraction-refused');
    await item.getByLabel('Price, roubles').fill('150.00');
    await item.getByLabel('Quantity').fill('1');
  });

  test('a receipt made through the form appears in the journal as fiscalised', async () => {
    await page.getByRole('button', { name: 'Open the shift' }).click();
    await page.locator('#shift-outcome', { hasText: /Opening the shift: (Done|The register refused: the command needs a closed shift)/ }).waitFor({ timeout: settleMs });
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

  test('the journal shows dates as dd.mm.yyyy HH:MM and numbers unbroken', async () => {
    await page.getByLabel('State', { exact: true }).selectOption('');
    await page.getByRole('button', { name: 'Show', exact: true }).click();
    // The failed receipts shown before have no sign: one appears once the whole journal is drawn.
    await page.locator('#journal tbody td[data-label="Sign"] .number').first().waitFor({ timeout: settleMs });
    const received = page.locator('#journal tbody td[data-label="Received"]').first();
    assert.match(await received.textContent(), /^\d\d\.\d\d\.\d{4} \d\d:\d\d$/);
    // The filter takes the same format, and says so when it cannot read a date.
    const since = page.getByLabel('Since');
    await since.fill('2026-12-13');
    await page.getByRole('button', { name: 'Show', exact: true }).click();
    await page.locator('#journal-problem', { hasText: 'Since: write the date as dd.mm.yyyy HH:MM' }).waitFor();
    await since.fill('01.01.2100 00:00');
    await page.getByRole('button', { name: 'Show', exact: true }).click();
    await page.locator('#journal-empty', { hasText: 'No receipt matches these filters.' }).waitFor();
    await since.fill('');
    await page.getByRole('button', { name: 'Show', exact: true }).click();
    await received.waitFor();
  });

  // At 390 px (a common phone) nothing scrolls sideways, not the page nor a table inside it,
  // every Show button is on the screen, and no number is broken over two lines.
  for (const width of [390, 320]) {
    test(`on a ${width} px screen nothing scrolls sideways and the Show button stays in view`, async () => {
      await page.setViewportSize({ width, height: 800 });
      const layout = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth - window.innerWidth,
        inside: [...document.querySelectorAll('main *')]
          .filter((node) => node.offsetParent !== null && node.scrollWidth > node.clientWidth + 1
            && ['auto', 'scroll'].includes(getComputedStyle(node).overflowX))
          .map((node) => node.id || node.className || node.tagName),
        broken: [...document.querySelectorAll('.number')]
          .filter((node) => node.offsetParent !== null && node.getClientRects().length > 1)
          .map((node) => node.textContent),
      }));
      await screenshot(`narrow-${width}`);
      assert.ok(layout.page <= 0, `the page is ${layout.page} px wider than the screen`);
      assert.deepEqual(layout.inside, []);
      assert.deepEqual(layout.broken, []);
      for (const button of await page.getByRole('button', { name: /^Show register/ }).all()) {
        const box = await button.boundingBox();
        assert.ok(box && box.x >= 0 && box.x + box.width <= width, `Show is at ${JSON.stringify(box)}`);
      }
      await page.setViewportSize({ width: 1280, height: 900 });
    });
  }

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
