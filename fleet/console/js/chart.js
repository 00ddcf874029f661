// Receipts per hour over the last day, as the console's server counted them from the receipts
// stream, drawn as SVG bars: one per hour, the newest on the right.
import { get } from './api.js';
import { problemText } from './dom.js';
import { clock } from './words.js';

const svgNs = 'http://www.w3.org/2000/svg';

function svg(tag, attributes, text) {
  const node = document.createElementNS(svgNs, tag);
  for (const [name, value] of Object.entries(attributes))
    node.setAttribute(name, String(value));
  if (text !== undefined)
    node.textContent = text;
  return node;
}

function draw(hours) {
  const width = 720, height = 220, left = 40, bottom = 24, top = 10;
  const most = Math.max(1, ...hours.map((hour) => hour.receipts));
  const step = (width - left) / hours.length;
  const chart = svg('svg', { viewBox: `0 0 ${width} ${height}`, role: 'img', 'aria-labelledby': 'chart-svg-title' });
  chart.append(svg('title', { id: 'chart-svg-title' }, 'Receipts per hour over the last 24 hours'));
  chart.append(svg('line', { class: 'axis', x1: left, y1: height - bottom, x2: width, y2: height - bottom }));
  chart.append(svg('text', { x: 0, y: top + 10 }, String(most)));
  chart.append(svg('text', { x: 0, y: height - bottom }, '0'));
  hours.forEach((hour, index) => {
    const barHeight = ((height - bottom - top) * hour.receipts) / most;
    const x = left + index * step;
    const bar = svg('rect', { class: 'bar', x: x + 1, y: height - bottom - barHeight, width: Math.max(1, step - 2), height: barHeight,
      'data-receipts': hour.receipts });
    bar.append(svg('title', {}, `${clock(hour.from_ms)}–${clock(hour.to_ms)}: ${hour.receipts} receipts`));
    chart.append(bar);
    if (index % 3 === 2)
      chart.append(svg('text', { x, y: height - 6 }, clock(hour.to_ms)));
  });
  return chart;
}

export async function showChart() {
  const shop = document.getElementById('chart-shop').value.trim();
  const totals = document.getElementById('chart-totals');
  try {
    const { data } = await get(`/v1/receipts/hourly${shop ? `?shop=${encodeURIComponent(shop)}` : ''}`);
    const lastHour = data.hours[data.hours.length - 1].receipts;
    totals.textContent = `${shop ? `Shop ${shop}` : 'The chain'}: ${data.total} receipts in the last 24 hours, ${lastHour} in the last hour.`;
    totals.dataset.lastHour = String(lastHour);
    totals.dataset.total = String(data.total);
    document.getElementById('chart').replaceChildren(draw(data.hours));
  } catch (error) {
    totals.textContent = problemText(error);
  }
}

export function setUpChart() {
  document.getElementById('chart-form').addEventListener('submit', (event) => {
    event.preventDefault();
    showChart();
  });
}
